#pragma once
#include "engine/core/Scene.h"
#include "projectiles/BulletObject.h"

namespace Zarnet {

/// A flying grenade or rocket from the pool: flies its arc step by step, explodes on contact,
/// near its predicted impact point or at the end of its lifetime, then goes back to the pool.
class Bullet : public zn::Component {
 public:
  const BulletObject* bullet = nullptr;
  bool _isFlying = false;
  zn::Vec3 _velocity{0.0f};
  zn::Vec3 _offset{0.0f};
  float t = 0.0f;
  zn::Vec3 pos{0.0f};  // predicted impact point, zero for none
  bool expl = false;
  bool check = false;

  /// Starts the flight from `origin` with `velocity`.
  void Fly(zn::Vec3 origin, zn::Vec3 velocity);
  /// Explodes here: effect, damage, pushes; the projectile returns to the pool.
  void Explode();

  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnDisable() override;
};

/// The explosion's damage and pushes at `at` for `b` (also used by tests and the bot).
/// Returns the number of hits given (vehicle colliders plus zombies).
int ExplosionDamage(zn::Scene& scene, const BulletObject& b, zn::Vec3 at);

}  // namespace Zarnet
