#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/QueryTypes.h"

namespace zn {

class Scene;
class Collider;
class Rigidbody;
class WheelCollider;
class Joint;
namespace detail {
struct WorldImpl;
}

/// The scene's physics on Bullet: a scene system (steps in Simulate, then delivers contacts
/// and triggers) and the scene service that colliders, bodies, wheels and joints join when
/// they are enabled. Construct it with the scene (it adds itself as system and service; bodies
/// and colliders already enabled join at once) and destroy it before the scene. Main thread only. Queries see the world as of the
/// last step (plus colliders added or changed since); none of them allocates.
class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Scene& scene() const { return scene_; }

  /// m/s², default (0, −9.81, 0).
  Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 g);

  /// Whether objects on layers a and b (0–31) collide; symmetric, all pairs on by default.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;
  /// The layers that layer collides with.
  LayerMask CollisionMask(int layer) const { return matrix_[layer & 31]; }

  /// Closest hit along a ray (dir need not be unit; maxDist metres). False when nothing hit.
  bool Raycast(Vec3 origin, Vec3 dir, float maxDist, RaycastHit& hit,
               LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  /// Every collider along the ray (nearest hit of each), up to capacity, in no set order;
  /// returns the count written.
  int RaycastAll(Vec3 origin, Vec3 dir, float maxDist, RaycastHit* hits, int capacity,
                 LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  /// Closest hit of a sphere swept along dir.
  bool SphereCast(Vec3 origin, float radius, Vec3 dir, float maxDist, RaycastHit& hit,
                  LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  /// Every collider the swept sphere touches (one hit each), up to capacity; returns the count.
  /// Colliders already overlapping the sphere at the origin are reported at distance 0.
  /// `ignore`: a body (the caster's own) whose colliders are neither tested nor reported.
  int SphereCastAll(Vec3 origin, float radius, Vec3 dir, float maxDist, RaycastHit* hits,
                    int capacity, LayerMask mask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Collide,
                    QueryStatics statics = QueryStatics::Include, const Rigidbody* ignore = nullptr);
  /// Colliders touching or inside the sphere, up to capacity, ordered by serial; returns the count.
  int OverlapSphere(Vec3 centre, float radius, Collider** colliders, int capacity,
                    LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  /// True when some collider touches the sphere.
  bool CheckSphere(Vec3 centre, float radius, LayerMask mask = kAllLayers,
                   QueryTriggers triggers = QueryTriggers::Ignore);
  /// Particle collision: the first collider a point (radius 0) or small sphere hits moving
  /// from `from` to `to` this step; hit.object is what it touched. Triggers are ignored.
  bool CastSegment(Vec3 from, Vec3 to, float radius, RaycastHit& hit, LayerMask mask = kAllLayers);

  /// Makes transforms moved by game code take effect before a query (the step does it itself).
  void SyncTransforms();
  /// One step of dt seconds; the frame loop calls it through Simulate.
  void Step(float dt);
  void Simulate(Scene&, float dt) override { Step(dt); }
  /// Before drawing: each moving body (and what rides on it) is drawn between its last two
  /// step poses by the frame's fraction of a step; teleports snap. Simulated poses stay.
  void PrepareDraw(Scene& scene) override;

  /// Steps taken so far.
  uint64_t stepCount() const { return steps_; }
  int bodyCount() const;
  int colliderCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class WheelCollider;
  friend class Joint;
  friend struct detail::WorldImpl;

  Scene& scene_;
  std::unique_ptr<detail::WorldImpl> impl_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  LayerMask matrix_[32];
  uint64_t steps_ = 0;
};

}  // namespace zn
