// Ray casts, sphere casts and overlap tests into caller arrays; nothing here allocates.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace zn::detail {

namespace {

bool Passes(const btBroadphaseProxy* proxy, LayerMask mask, bool triggers,
            const btCollisionObject* ignore, bool skipStatics = false) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == ignore) return false;
  if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
  if (!triggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
  if (skipStatics) {
    auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    if (tag && tag->own && !tag->own->body) return false;
  }
  return true;
}

enum class BoxRayResult { NotABox, Miss, Hit };

// A ray against a plain box, worked out exactly (slabs in the box's frame). Bullet's convex ray
// cast misses long thin boxes near their edges (a 250 m railing, the side of a street), and
// most of a city's statics are plain boxes. A ray that starts inside the box does not hit it,
// as with Bullet's convex shapes.
BoxRayResult BoxRay(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar& fraction,
                    btVector3& normal) {
  const btCollisionShape* shape = o.getCollisionShape();
  if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return BoxRayResult::NotABox;
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btTransform inv = o.getWorldTransform().inverse();
  const btVector3 a = inv(from), d = inv(to) - a;
  btScalar enter = 0.0f, leave = 1.0f;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(a[i]) > half[i]) return BoxRayResult::Miss;
      continue;
    }
    btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return BoxRayResult::Miss;
  }
  if (axis < 0) return BoxRayResult::Miss;  // starts inside
  btVector3 local(0, 0, 0);
  local[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  fraction = enter;
  normal = o.getWorldTransform().getBasis() * local;
  return BoxRayResult::Hit;
}

// Whether Bullet should run its own test of the proxy's object against the ray: a plain box is
// answered here instead, its hit (if any) handed to the callback. Called from the callbacks'
// needsCollision, which Bullet declares const though the callbacks themselves never are.
bool LeftToBullet(btCollisionWorld::RayResultCallback& cb, btBroadphaseProxy* proxy, const btVector3& from,
                  const btVector3& to) {
  auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
  btScalar f;
  btVector3 n;
  switch (BoxRay(*o, from, to, f, n)) {
    case BoxRayResult::NotABox: return true;
    case BoxRayResult::Miss: return false;
    case BoxRayResult::Hit: break;
  }
  if (f <= cb.m_closestHitFraction) {
    btCollisionWorld::LocalRayResult r(o, nullptr, n, f);
    cb.addSingleResult(r, true);
  }
  return false;
}

int PartOf(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

struct AllRays : btCollisionWorld::RayResultCallback {
  const WorldImpl* world = nullptr;
  RaycastHit* out = nullptr;
  int capacity = 0;
  int count = 0;
  LayerMask mask = 0;
  bool triggers = true;
  btVector3 from, to;
  float length = 0.0f;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Passes(proxy, mask, triggers, nullptr) && LeftToBullet(const_cast<AllRays&>(*this), proxy, from, to);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    ColliderSlot* s = world->Resolve(r.m_collisionObject, PartOf(r.m_localShapeInfo));
    if (!s) return m_closestHitFraction;
    float dist = r.m_hitFraction * length;
    int at = -1;
    for (int i = 0; i < count; ++i)
      if (out[i].collider == s->collider) at = i;
    if (at >= 0 && out[at].distance <= dist) return m_closestHitFraction;
    if (at < 0) {
      if (count >= capacity) return m_closestHitFraction;
      at = count++;
    }
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    world->FillHit(s, out[at]);
    out[at].point = ToVec(from.lerp(to, r.m_hitFraction));
    out[at].normal = ToVec(n.normalized());
    out[at].distance = dist;
    return m_closestHitFraction;  // keep going: every collider on the ray
  }
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  ClosestSweep(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
  LayerMask mask = 0;
  bool triggers = true;
  int part = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Passes(proxy, mask, triggers, nullptr);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    if (r.m_hitFraction <= m_closestHitFraction) part = PartOf(r.m_localShapeInfo);
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
};

struct AllSweeps : btCollisionWorld::ConvexResultCallback {
  const WorldImpl* world = nullptr;
  RaycastHit* out = nullptr;
  int capacity = 0;
  int count = 0;
  int firstSwept = 0;  // hits before this index came from the overlap at the origin
  LayerMask mask = 0;
  bool triggers = true;
  bool skipStatics = false;
  float length = 0.0f;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Passes(proxy, mask, triggers, nullptr, skipStatics);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    ColliderSlot* s = world->Resolve(r.m_hitCollisionObject, PartOf(r.m_localShapeInfo));
    if (!s) return m_closestHitFraction;
    float dist = r.m_hitFraction * length;
    int at = -1;
    for (int i = 0; i < count; ++i)
      if (out[i].collider == s->collider) at = i;
    if (at >= 0 && (at < firstSwept || out[at].distance <= dist)) return m_closestHitFraction;
    if (at < 0) {
      if (count >= capacity) return m_closestHitFraction;
      at = count++;
    }
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    world->FillHit(s, out[at]);
    out[at].point = ToVec(r.m_hitPointLocal);
    out[at].normal = ToVec(n.normalized());
    out[at].distance = dist;
    return m_closestHitFraction;
  }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  const WorldImpl* world = nullptr;
  const btCollisionObject* self = nullptr;
  Collider** out = nullptr;
  int capacity = 0;
  int count = 0;
  LayerMask mask = 0;
  bool triggers = true;
  bool skipStatics = false;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Passes(proxy, mask, triggers, nullptr, skipStatics);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0.0f) return 0;
    bool firstIsSelf = w0->getCollisionObject() == self;
    const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderSlot* s = world->Resolve(other, firstIsSelf ? index1 : index0);
    if (!s) return 0;
    for (int i = 0; i < count; ++i)
      if (out[i] == s->collider) return 0;
    if (count < capacity) out[count++] = s->collider;
    return 0;
  }
};

}  // namespace

bool ClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
  return Passes(proxy, static_cast<LayerMask>(m_collisionFilterMask), hitTriggers, ignoreObject) &&
         LeftToBullet(const_cast<ClosestRay&>(*this), proxy, m_rayFromWorld, m_rayToWorld);
}

btScalar ClosestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
  if (r.m_hitFraction <= m_closestHitFraction) part = PartOf(r.m_localShapeInfo);
  return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
}

void WorldImpl::FillHit(ColliderSlot* s, RaycastHit& hit) const {
  hit.collider = s->collider;
  hit.object = &s->collider->gameObject();
  hit.rigidbody = s->body ? s->body->rb : nullptr;
}

void WorldImpl::FillHitFromCollider(Collider* c, Vec3 point, RaycastHit& hit) const {
  hit.collider = c;
  hit.object = &c->gameObject();
  hit.rigidbody = c->attachedRigidbody();
  hit.point = point;
  hit.normal = Vec3(0.0f);
  hit.distance = 0.0f;
}

bool WorldImpl::Raycast(Vec3 origin, Vec3 dir, float maxDist, RaycastHit& hit, LayerMask mask,
                        bool triggers, const btCollisionObject* ignore) {
  Flush();
  float len = glm::length(dir);
  if (!(len > 1e-9f) || !(maxDist > 0.0f) || !Finite(origin) || !std::isfinite(maxDist)) return false;
  Vec3 d = dir / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + d * maxDist);
  closestRay.Reset(from, to, mask, triggers, ignore);
  dynamics.rayTest(from, to, closestRay);
  if (!closestRay.hasHit()) return false;
  ColliderSlot* s = Resolve(closestRay.m_collisionObject, closestRay.part);
  if (!s) return false;
  FillHit(s, hit);
  hit.point = ToVec(closestRay.m_hitPointWorld);
  hit.normal = glm::normalize(ToVec(closestRay.m_hitNormalWorld));
  hit.distance = closestRay.m_closestHitFraction * maxDist;
  return true;
}

int WorldImpl::RaycastAll(Vec3 origin, Vec3 dir, float maxDist, RaycastHit* hits, int capacity,
                          LayerMask mask, bool triggers) {
  Flush();
  float len = glm::length(dir);
  if (!hits || capacity <= 0 || !(len > 1e-9f) || !(maxDist > 0.0f) || !Finite(origin) ||
      !std::isfinite(maxDist))
    return 0;
  Vec3 d = dir / len;
  AllRays cb;
  cb.world = this;
  cb.out = hits;
  cb.capacity = capacity;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + d * maxDist);
  cb.length = maxDist;
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = static_cast<int>(mask);
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  dynamics.rayTest(cb.from, cb.to, cb);
  return cb.count;
}

bool WorldImpl::SphereCast(Vec3 origin, float radius, Vec3 dir, float maxDist, RaycastHit& hit,
                           LayerMask mask, bool triggers) {
  Flush();
  float len = glm::length(dir);
  if (!(len > 1e-9f) || !(maxDist > 0.0f) || !(radius > 0.0f) || !Finite(origin) ||
      !std::isfinite(maxDist) || !std::isfinite(radius))
    return false;
  Vec3 d = dir / len;
  querySphere.setUnscaledRadius(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * maxDist));
  ClosestSweep cb(from.getOrigin(), to.getOrigin());
  cb.mask = mask;
  cb.triggers = triggers;
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = static_cast<int>(mask);
  dynamics.convexSweepTest(&querySphere, from, to, cb);
  if (!cb.hasHit()) return false;
  ColliderSlot* s = Resolve(cb.m_hitCollisionObject, cb.part);
  if (!s) return false;
  FillHit(s, hit);
  hit.point = ToVec(cb.m_hitPointWorld);
  hit.normal = ToVec(cb.m_hitNormalWorld.normalized());
  hit.distance = cb.m_closestHitFraction * maxDist;
  return true;
}

int WorldImpl::SphereCastAll(Vec3 origin, float radius, Vec3 dir, float maxDist, RaycastHit* hits,
                             int capacity, LayerMask mask, bool triggers, bool skipStatics) {
  Flush();
  float len = glm::length(dir);
  if (!hits || capacity <= 0 || !(len > 1e-9f) || !(maxDist > 0.0f) || !(radius > 0.0f) ||
      !Finite(origin) || !std::isfinite(maxDist) || !std::isfinite(radius))
    return 0;
  Vec3 d = dir / len;
  // What the sphere already touches at the origin: a sweep cannot see it reliably.
  int count = 0;
  {
    Collider* found[64];
    int n = OverlapSphere(origin, radius, found, std::min(capacity, 64), mask, triggers, skipStatics);
    for (int i = 0; i < n; ++i) {
      FillHitFromCollider(found[i], origin, hits[count]);
      hits[count].normal = -d;
      ++count;
    }
  }
  querySphere.setUnscaledRadius(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * maxDist));
  AllSweeps cb;
  cb.world = this;
  cb.out = hits;
  cb.capacity = capacity;
  cb.count = count;
  cb.firstSwept = count;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.skipStatics = skipStatics;
  cb.length = maxDist;
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = static_cast<int>(mask);
  dynamics.convexSweepTest(&querySphere, from, to, cb);
  return cb.count;
}

int WorldImpl::OverlapSphere(Vec3 centre, float radius, Collider** out, int capacity,
                             LayerMask mask, bool triggers, bool skipStatics) {
  Flush();
  if (!out || capacity <= 0 || !(radius > 0.0f) || !Finite(centre) || !std::isfinite(radius)) return 0;
  querySphere.setUnscaledRadius(radius);
  queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  Overlaps cb;
  cb.world = this;
  cb.self = &queryObject;
  cb.out = out;
  cb.capacity = capacity;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.skipStatics = skipStatics;
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = static_cast<int>(mask);
  dynamics.contactTest(&queryObject, cb);
  // A stable order for callers that act on each one.
  std::sort(out, out + cb.count, [](Collider* a, Collider* b) { return a->serial() < b->serial(); });
  return cb.count;
}

}  // namespace zn::detail
