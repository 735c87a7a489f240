#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "core/ObjectPooler.h"
#include "engine/core/Scene.h"

namespace zn {
class AudioSource;
}

namespace Zarnet {

/// The tank's gun: fires "TankRocket"s from the pool with a little spread, at most once per two
/// FireRate (the rate gate and the post-shot delay add up).
class WeaponLauncher : public zn::Component {
 public:
  float FireRate = 1.0f;
  float Spread = 1.0f;  // hundredths of the forward vector, per axis
  bool shake = true;
  std::vector<zn::ClipRef> SoundGun;
  float nextFireTime = 0.0f;
  zn::Weak<zn::AudioSource> audioSource;

  /// One fire request at the game time; true when a rocket left.
  bool Shoot();
};

/// On the "TankRocket" template: flies straight at Speed and bursts on the first thing in its way,
/// hurting every character and vehicle within DamageRadius (less toward the edge).
class MoverBullet : public zn::Component {
 public:
  float Speed = 80.0f;
  float DamageRadius = 20.0f;
  float bulDamage = 300.0f;
  float maxLife = 5.0f;  // a rocket that meets nothing bursts after this many seconds

  /// Bursts here: effect, damage, pushes; back to the pool.
  void Active();
  void OnEnable() override;
  void OnPhysicsStep() override;

 private:
  float age_ = 0.0f;
};

/// The tank rocket's damage at `at`; returns the hits given (characters plus vehicle colliders).
int RocketDamage(zn::Scene& scene, zn::Vec3 at, float radius, float damage);

/// Registers the "TankRocket" template; its pool record.
Pool RegisterTankRocketTemplate(zn::Scene& scene);

}  // namespace Zarnet
