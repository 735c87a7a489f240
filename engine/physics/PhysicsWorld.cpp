/*
 * Fronts the scene's physics: queries, stepping and body counts are forwarded to a
 * detail::WorldImpl, while gravity, the layer matrix and the step counter are kept here. Queries
 * turn their enum options into plain flags on the way through. A changed setting is stored first
 * and then announced to the implementation. Construction registers the world with the scene before
 * taking in what was already enabled, and destruction withdraws it from the scene before
 * detaching.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace zn {

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
  // The array has no initialiser of its own, so it must be filled before WorldImpl is handed this
  // world.
  for (auto& m : matrix_) m = kAllLayers;
  impl_ = std::make_unique<detail::WorldImpl>(*this);
  scene_.AddSystem(this);
  scene_.SetService<PhysicsWorld>(this);
  // Bodies and wheels enabled earlier found no service to join, so they are adopted once it is
  // set.
  impl_->AdoptExisting();
}

PhysicsWorld::~PhysicsWorld() {
  // Another world may have registered since; its entry must survive this one's destruction.
  if (scene_.Service<PhysicsWorld>() == this) scene_.SetService<PhysicsWorld>(nullptr);
  scene_.RemoveSystem(this);
  impl_->DetachAll();
}

void PhysicsWorld::SetGravity(Vec3 g) {
  if (!detail::Finite(g)) return;
  gravity_ = g;
  impl_->dynamics.setGravity(detail::ToBt(g));
  impl_->GravityChanged();
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  // Wraps the layer into 0–31 to keep the index in bounds: 33 becomes 1.
  a &= 31;
  b &= 31;
  LayerMask oldA = matrix_[a], oldB = matrix_[b];
  if (collide) {
    matrix_[a] |= LayerBit(b);
    matrix_[b] |= LayerBit(a);
  } else {
    matrix_[a] &= ~LayerBit(b);
    matrix_[b] &= ~LayerBit(a);
  }
  // Both masks change together to stay symmetric, and a pair already in the wanted state costs no
  // update.
  if (oldA != matrix_[a] || oldB != matrix_[b]) impl_->MatrixChanged();
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
  return (matrix_[a & 31] & LayerBit(b)) != 0;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float maxDist, RaycastHit& hit, LayerMask mask,
                           QueryTriggers triggers) {
  return impl_->Raycast(origin, dir, maxDist, hit, mask, triggers == QueryTriggers::Collide);
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 dir, float maxDist, RaycastHit* hits, int capacity,
                             LayerMask mask, QueryTriggers triggers) {
  return impl_->RaycastAll(origin, dir, maxDist, hits, capacity, mask,
                           triggers == QueryTriggers::Collide);
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 dir, float maxDist, RaycastHit& hit,
                              LayerMask mask, QueryTriggers triggers) {
  return impl_->SphereCast(origin, radius, dir, maxDist, hit, mask,
                           triggers == QueryTriggers::Collide);
}

int PhysicsWorld::SphereCastAll(Vec3 origin, float radius, Vec3 dir, float maxDist,
                                RaycastHit* hits, int capacity, LayerMask mask,
                                QueryTriggers triggers, QueryStatics statics, const Rigidbody* ignore) {
  // A body that has not joined a world has no slot, so nothing is excluded for it.
  const btCollisionObject* own = ignore && ignore->slot_ ? ignore->slot_->body.get() : nullptr;
  return impl_->SphereCastAll(origin, radius, dir, maxDist, hits, capacity, mask,
                              triggers == QueryTriggers::Collide, statics == QueryStatics::Skip, own);
}

int PhysicsWorld::OverlapSphere(Vec3 centre, float radius, Collider** colliders, int capacity,
                                LayerMask mask, QueryTriggers triggers) {
  return impl_->OverlapSphere(centre, radius, colliders, capacity, mask,
                              triggers == QueryTriggers::Collide);
}

bool PhysicsWorld::CheckSphere(Vec3 centre, float radius, LayerMask mask, QueryTriggers triggers) {
  // Room for one result is enough for a yes or no.
  Collider* one = nullptr;
  return impl_->OverlapSphere(centre, radius, &one, 1, mask, triggers == QueryTriggers::Collide) > 0;
}

bool PhysicsWorld::CastSegment(Vec3 from, Vec3 to, float radius, RaycastHit& hit, LayerMask mask) {
  Vec3 d = to - from;
  float len = glm::length(d);
  // Too short to give a direction. A point then hits nothing, while a sphere is tested for overlap
  // where it stands.
  if (len < 1e-6f) {
    if (radius <= 0.0f) return false;
    Collider* c = nullptr;
    if (impl_->OverlapSphere(from, radius, &c, 1, mask, false) == 0) return false;
    impl_->FillHitFromCollider(c, from, hit);
    return true;
  }
  // d is passed unnormalised, which the casts allow; len carries the distance in metres.
  if (radius <= 0.0f) return impl_->Raycast(from, d, len, hit, mask, false);
  return impl_->SphereCast(from, radius, d, len, hit, mask, false);
}

void PhysicsWorld::SyncTransforms() {
  impl_->Flush();
  impl_->SyncIn(0.0f);
}

void PhysicsWorld::Step(float dt) {
  // Written as a negation so that NaN is refused along with zero and negative steps; none of them
  // is counted.
  if (!(dt > 0.0f)) return;
  impl_->Step(dt);
  ++steps_;
}

void PhysicsWorld::PrepareDraw(Scene& scene) { impl_->PrepareDraw(scene.time().stepFraction); }

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }

}  // namespace zn
