// Ray casts, sphere casts and overlap tests into caller arrays; nothing here allocates.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/WorldImpl.h"

#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btTransformUtil.h>

namespace zn::detail {

namespace {

// Metres beyond rounding in the bounds tests: what a pre-selection along x keeps in.
constexpr float kSortSlack = 0.01f;

// The one filter behind the needsCollision of the ray, sweep and overlap callbacks, run before any
// shape is tested. It asks the cheap questions first and reads the object's tag only when statics
// are to be left out. A null ignore leaves nothing out, and a mask of 0 matches no object.
bool Passes(const btBroadphaseProxy* proxy, LayerMask mask, bool triggers,
            const btCollisionObject* ignore, bool skipStatics = false) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == ignore) return false;
  // Only the object's group is held against the query's mask. The object's own filter mask plays
  // no part, so which layers collide with each other does not change what a query sees.
  if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
  if (!triggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
  if (skipStatics) {
    auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    // Own object and no body means a static. A trigger riding on a body also has its own object,
    // but its slot names the body, so it stays in, matching what MovingAlong collects.
    if (tag && tag->own && !tag->own->body) return false;
  }
  return true;
}

// NotABox leaves the ray to Bullet, while Miss and Hit are final answers that keep Bullet from
// testing the object again.
enum class BoxRayResult { NotABox, Miss, Hit };

// A ray against a plain box, worked out exactly (slabs in the box's frame). Bullet's convex ray
// cast misses long thin boxes near their edges (a 250 m railing, the side of a street), and
// most of a city's statics are plain boxes. A ray that starts inside the box does not hit it,
// as with Bullet's convex shapes.
BoxRayResult BoxRay(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar& fraction,
                    btVector3& normal) {
  // A box that is a child of a compound is not caught here: the object's shape is then the
  // compound, and Bullet walks its children.
  const btCollisionShape* shape = o.getCollisionShape();
  if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return BoxRayResult::NotABox;
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btTransform inv = o.getWorldTransform().inverse();
  // The direction is left at its full length, so the slab distances below come out as fractions of
  // the ray, 0 at from and 1 at to, and compare directly with Bullet's hit fractions.
  const btVector3 a = inv(from), d = inv(to) - a;
  // The part of the ray inside all slabs so far. With half 1 and a ray from x = -5 to x = 5, a is
  // -5 and d is 10, so the x slab gives 0.4 to 0.6: enter becomes 0.4 and axis 0.
  btScalar enter = 0.0f, leave = 1.0f;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Nearly parallel to this pair of faces: dividing would give infinities, or NaN for a start
    // exactly on a face. Such a ray either lies outside the slab for good or is not limited by it.
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(a[i]) > half[i]) return BoxRayResult::Miss;
      continue;
    }
    btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    // Only a slab entered after the start sets the axis, so axis names the face hit last. On an
    // exact edge or corner the comparison is strict and the lower axis keeps the hit.
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    leave = std::min(leave, t1);
    // Starting from 0 and 1 also settles boxes off the ends of the ray: one behind the start has
    // leave below 0, one past the end has enter above 1.
    if (enter > leave) return BoxRayResult::Miss;
  }
  // A start exactly on a face, with the other axes inside, gives t0 = 0, which does not exceed
  // enter, so it is a miss too.
  if (axis < 0) return BoxRayResult::Miss;  // starts inside
  btVector3 local(0, 0, 0);
  // The normal faces back along the ray: travelling towards +x, the ray meets the -x face.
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
  // For ClosestRay this drops boxes behind the nearest hit so far. AllRays leaves the fraction at
  // its starting value, so there each box hit goes through.
  if (f <= cb.m_closestHitFraction) {
    // No shape info, so PartOf gives -1 for a box hit, and the normal is passed as world space
    // because BoxRay has already rotated it.
    btCollisionWorld::LocalRayResult r(o, nullptr, n, f);
    cb.addSingleResult(r, true);
  }
  // False after a hit as well: the callback already has it, and true would make Bullet test the
  // same box a second time.
  return false;
}

// Bullet passes the child index of a compound in m_triangleIndex. Resolve takes it to pick the
// collider among a body's parts; -1 says that no index came with the hit.
int PartOf(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

// Writes straight into the caller's array, one entry per collider holding its nearest hit, in the
// order the colliders are first met rather than by distance. from, to and length must be set
// before the test, as the box test and the distances use them.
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
    // The filter runs first so that unwanted objects never reach the box test, which can add a hit
    // from inside this call; hence the cast away from const.
    return Passes(proxy, mask, triggers, nullptr) && LeftToBullet(const_cast<AllRays&>(*this), proxy, from, to);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    ColliderSlot* s = world->Resolve(r.m_collisionObject, PartOf(r.m_localShapeInfo));
    if (!s) return m_closestHitFraction;
    float dist = r.m_hitFraction * length;
    int at = -1;
    for (int i = 0; i < count; ++i)
      if (out[i].collider == s->collider) at = i;
    // A collider can be reported several times, for instance once for each mesh triangle the ray
    // crosses. Only a nearer hit replaces the stored one.
    if (at >= 0 && out[at].distance <= dist) return m_closestHitFraction;
    if (at < 0) {
      // A full array takes no new colliders, but hits on those already in it can still move
      // nearer.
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

// Bullet's closest sweep with our filter, which also remembers the child index that the base class
// does not store. SphereCast needs it to turn the hit object into a collider.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  ClosestSweep(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
  LayerMask mask = 0;
  bool triggers = true;
  int part = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Passes(proxy, mask, triggers, nullptr);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    // Equal fractions count, so part stays with the same hit as the object, point and normal that
    // the base class records.
    if (r.m_hitFraction <= m_closestHitFraction) part = PartOf(r.m_localShapeInfo);
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
};

// The sweep counterpart of AllRays, except that the array may already hold the colliders
// overlapping the start. New hits go after those.
struct AllSweeps : btCollisionWorld::ConvexResultCallback {
  const WorldImpl* world = nullptr;
  RaycastHit* out = nullptr;
  int capacity = 0;
  int count = 0;
  int firstSwept = 0;  // hits before this index came from the overlap at the origin
  LayerMask mask = 0;
  bool triggers = true;
  bool skipStatics = false;
  const btCollisionObject* ignore = nullptr;
  float length = 0.0f;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Passes(proxy, mask, triggers, ignore, skipStatics);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    ColliderSlot* s = world->Resolve(r.m_hitCollisionObject, PartOf(r.m_localShapeInfo));
    if (!s) return m_closestHitFraction;
    float dist = r.m_hitFraction * length;
    int at = -1;
    for (int i = 0; i < count; ++i)
      if (out[i].collider == s->collider) at = i;
    // Entries from the overlap keep their distance of 0 and their normal; a swept hit on the same
    // collider must not overwrite them.
    if (at >= 0 && (at < firstSwept || out[at].distance <= dist)) return m_closestHitFraction;
    if (at < 0) {
      if (count >= capacity) return m_closestHitFraction;
      at = count++;
    }
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    world->FillHit(s, out[at]);
    // Despite its name, Bullet gives this point in world space for a sweep, so unlike the normal
    // it needs no conversion.
    out[at].point = ToVec(r.m_hitPointLocal);
    out[at].normal = ToVec(n.normalized());
    out[at].distance = dist;
    // Returning the fraction unchanged keeps Bullet from cutting the sweep short at this hit, so
    // colliders further on are still reported.
    return m_closestHitFraction;
  }
};

// Reduces contact points to a list of distinct colliders. It stores no point or depth, which is
// why SphereCastAll has to make up those fields for its overlap hits.
struct Overlaps : btCollisionWorld::ContactResultCallback {
  const WorldImpl* world = nullptr;
  const btCollisionObject* self = nullptr;
  Collider** out = nullptr;
  int capacity = 0;
  int count = 0;
  LayerMask mask = 0;
  bool triggers = true;
  bool skipStatics = false;
  const btCollisionObject* ignore = nullptr;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Passes(proxy, mask, triggers, ignore, skipStatics);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet can report points that are still slightly apart. Only touching or penetrating ones,
    // at distance 0 or below, count as overlap.
    if (cp.getDistance() > 0.0f) return 0;
    // The query object may come as either side of the pair, and the child index has to be taken
    // from the same side as the other object.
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

// Works in three stages: collect the entries again if objects joined or left, restore the order if
// bounds moved, then cut out the range by binary search. The span points into movingOrder, so a
// later call may reorder what it shows.
std::span<const uint32_t> WorldImpl::MovingAlong(float lo, float hi) {
  const std::vector<MovingEntry>& moving = broadphase.tracked;
  bool rebuilt = false;
  // movingMembers starts at the largest value, so the first call collects the entries.
  if (movingMembers != broadphase.members) {
    movingMembers = broadphase.members;
    broadphase.tracked.clear();
    movingOrder.clear();
    auto add = [this](btCollisionObject* o) {
      auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
      if (!proxy) return;
      // The user index is how the broadphase finds this entry when the object's bounds change, so
      // it must equal the place the entry is about to take.
      o->setUserIndex(static_cast<int>(broadphase.tracked.size()));
      movingOrder.push_back(static_cast<uint32_t>(broadphase.tracked.size()));
      broadphase.tracked.push_back({btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), proxy});
    };
    // Walks bodies rather than stepped, so resting bodies are found by queries too.
    for (const auto& b : bodies) {
      if (b->inWorld) add(b->body.get());
      for (ColliderSlot* t : b->triggers)
        if (t->object && t->inWorld) add(t->object.get());
    }
    broadphase.trackedMoved = true;
    rebuilt = true;
  }
  auto minX = [&moving](uint32_t i) { return moving[i].volume.Mins().x(); };
  if (broadphase.trackedMoved) {
    broadphase.trackedMoved = false;
    // Ties go to the lower place, which makes the order, and so the order of hits, the same for
    // equal bounds.
    auto left = [&minX](uint32_t a, uint32_t b) { return minX(a) != minX(b) ? minX(a) < minX(b) : a < b; };
    // Freshly collected entries stand in body order, which says nothing about x, so they get a
    // full sort.
    if (rebuilt) {
      std::sort(movingOrder.begin(), movingOrder.end(), left);
    } else {
      // Step to step the order hardly changes: an insertion sort is nearly one pass.
      for (size_t i = 1; i < movingOrder.size(); ++i)
        for (size_t j = i; j > 0 && left(movingOrder[j], movingOrder[j - 1]); --j)
          std::swap(movingOrder[j], movingOrder[j - 1]);
    }
    movingWidest = 0.0f;
    for (const MovingEntry& e : moving)
      movingWidest = std::max(movingWidest, e.volume.Maxs().x() - e.volume.Mins().x());
    // With a widest entry of 5 m and lo at 100, the search begins at 94.99. An entry starting at
    // 94 ends at 99 at most, so skipping it loses nothing.
    movingWidest += kSortSlack;
  }
  // An entry reaching into [lo, hi] starts no further left than lo less the widest.
  auto first = std::lower_bound(movingOrder.begin(), movingOrder.end(), lo - movingWidest,
                                [&minX](uint32_t i, float x) { return minX(i) < x; });
  // Entries starting exactly at hi are kept. The range can also hold narrow entries that end
  // before lo, so callers still test the full bounds of each.
  auto last = std::upper_bound(first, movingOrder.end(), hi, [&minX](float x, uint32_t i) { return x < minX(i); });
  return {first, last};
}

// Walks with an explicit stack kept as a member, so its memory is reused from call to call. The
// gathered pointers lead into the broadphase's own trees and must be used before objects leave it.
void WorldImpl::GatherLeaves(const btDbvtVolume& bounds, std::vector<const btDbvtNode*>& out) {
  out.clear();
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    walkStack.clear();
    walkStack.push_back(tree.m_root);
    while (!walkStack.empty()) {
      const btDbvtNode* n = walkStack.back();
      walkStack.pop_back();
      // A node's volume encloses its children, so one failed test drops the whole branch.
      if (!Intersect(n->volume, bounds)) continue;
      if (n->isinternal()) {
        // The second child is pushed last and so visited first. Changing this would change the
        // order in which the leaves, and then the hits, come out.
        walkStack.push_back(n->childs[0]);
        walkStack.push_back(n->childs[1]);
      } else {
        out.push_back(n);
      }
    }
  }
}

// Does not flush, and relies on the leaves having been gathered with bounds that cover the ray.
// from and to must differ, since the direction is normalised.
void WorldImpl::RayTestAmong(const std::vector<const btDbvtNode*>& leaves, const btVector3& from,
                             const btVector3& to, btCollisionWorld::RayResultCallback& cb) const {
  btTransform fromTrans, toTrans;
  fromTrans.setIdentity();
  fromTrans.setOrigin(from);
  toTrans.setIdentity();
  toTrans.setOrigin(to);
  btVector3 rayDir = to - from;
  rayDir.normalize();
  btVector3 inverse;
  unsigned int signs[3];
  for (int k = 0; k < 3; ++k) {
    // The large number stands in for a division by zero: a box beside the ray on this axis then
    // gets distances far beyond lambdaMax and is rejected.
    inverse[k] = rayDir[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / rayDir[k];
    signs[k] = inverse[k] < 0.0f;
  }
  // The direction has unit length, so this is the ray's length, and the bounds test works in
  // distance rather than in fractions.
  const btScalar lambdaMax = rayDir.dot(to - from);
  for (const btDbvtNode* leaf : leaves) {
    if (cb.m_closestHitFraction == 0.0f) return;  // nothing can come nearer
    const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
    btScalar tmin = 1.0f;
    if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax)) continue;
    auto* o = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
    // A plain box is answered inside this call and gives false, so only other shapes go on to
    // Bullet's narrow phase.
    if (!cb.needsCollision(o->getBroadphaseHandle())) continue;
    btCollisionWorld::rayTestSingle(fromTrans, toTrans, o, o->getCollisionShape(), o->getWorldTransform(), cb);
  }
}

bool ClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
  return Passes(proxy, static_cast<LayerMask>(m_collisionFilterMask), hitTriggers, ignoreObject) &&
         LeftToBullet(const_cast<ClosestRay&>(*this), proxy, m_rayFromWorld, m_rayToWorld);
}

btScalar ClosestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
  // A box hit has no shape info and sets part back to -1, which clears the child index left by a
  // farther compound hit.
  if (r.m_hitFraction <= m_closestHitFraction) part = PartOf(r.m_localShapeInfo);
  return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
}

// Fills in only who was hit; point, normal and distance are up to the caller. A collider without a
// body gives a null rigidbody.
void WorldImpl::FillHit(ColliderSlot* s, RaycastHit& hit) const {
  hit.collider = s->collider;
  hit.object = &s->collider->gameObject();
  hit.rigidbody = s->body ? s->body->rb : nullptr;
}

// For a collider found by overlap, where no point of contact is known: the given point is used,
// with distance 0 and a zero normal that the caller may replace.
void WorldImpl::FillHitFromCollider(Collider* c, Vec3 point, RaycastHit& hit) const {
  hit.collider = c;
  hit.object = &c->gameObject();
  hit.rigidbody = c->attachedRigidbody();
  hit.point = point;
  hit.normal = Vec3(0.0f);
  hit.distance = 0.0f;
}

// Returns false for unusable input or when nothing is hit, and in both cases leaves hit as it was.
// dir may have any usable length; maxDist is in world units, not in lengths of dir.
bool WorldImpl::Raycast(Vec3 origin, Vec3 dir, float maxDist, RaycastHit& hit, LayerMask mask,
                        bool triggers, const btCollisionObject* ignore) {
  // Builds waiting changes first, so that a collider added or altered since the last step is seen
  // by this query.
  Flush();
  float len = glm::length(dir);
  // The negated comparisons also turn away NaN, which a plain len <= 1e-9f would let through.
  if (!(len > 1e-9f) || !(maxDist > 0.0f) || !Finite(origin) || !std::isfinite(maxDist)) return false;
  Vec3 d = dir / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + d * maxDist);
  // The callback is a member used again for each ray, so the last ray's hit and part have to be
  // cleared.
  closestRay.Reset(from, to, mask, triggers, ignore);
  dynamics.rayTest(from, to, closestRay);
  if (!closestRay.hasHit()) return false;
  ColliderSlot* s = Resolve(closestRay.m_collisionObject, closestRay.part);
  if (!s) return false;
  FillHit(s, hit);
  hit.point = ToVec(closestRay.m_hitPointWorld);
  hit.normal = glm::normalize(ToVec(closestRay.m_hitNormalWorld));
  // The ray is maxDist long, so a fraction of 0.3 with maxDist 50 is a hit at 15.
  hit.distance = closestRay.m_closestHitFraction * maxDist;
  return true;
}

// Returns how many entries of hits were written, one for each collider and not sorted by distance.
// Unusable input gives 0.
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
  // The sphere is shared by the sweep and overlap queries, so its radius is set anew before each
  // use.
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
  // How far the centre travels before touching, not the distance to hit.point, which lies on the
  // surface.
  hit.distance = cb.m_closestHitFraction * maxDist;
  return true;
}

// Runs in two parts, first the colliders touching the sphere at the origin, then those met along
// the way, both into the same array. The first ones stand at the front, ordered by collider
// serial; the swept ones follow in the order met.
int WorldImpl::SphereCastAll(Vec3 origin, float radius, Vec3 dir, float maxDist, RaycastHit* hits,
                             int capacity, LayerMask mask, bool triggers, bool skipStatics,
                             const btCollisionObject* ignore) {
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
    int n = OverlapSphere(origin, radius, found, std::min(capacity, 64), mask, triggers, skipStatics, ignore);
    for (int i = 0; i < n; ++i) {
      FillHitFromCollider(found[i], origin, hits[count]);
      // An overlap has no surface normal to give, so the normal faces back against the cast.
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
  cb.ignore = ignore;
  cb.length = maxDist;
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = static_cast<int>(mask);
  if (!skipStatics) {
    dynamics.convexSweepTest(&querySphere, from, to, cb);
    return cb.count;
  }
  // Bullet's sweep with the broadphase walk over the bodies alone: the same bounds test of
  // each leaf (the ray from the start to the end against the leaf grown by the sphere's
  // bounds), then the same narrow-phase cast.
  btVector3 linVel, angVel, castMin, castMax;
  btTransformUtil::calculateVelocity(from, to, 1.0f, linVel, angVel);
  btTransform rotation;
  rotation.setIdentity();
  rotation.setRotation(from.getRotation());
  // The sphere's bounds about its own centre, with no turning: for radius 1, castMin is -1 and
  // castMax is 1 on each axis.
  querySphere.calculateTemporalAabb(rotation, btVector3(0, 0, 0), angVel, 1.0f, castMin, castMax);
  const btVector3 rayFrom = from.getOrigin(), path = to.getOrigin() - rayFrom;
  // A path too short to normalise gets a zero direction instead of a division by almost zero.
  const btVector3 rayDir = path.fuzzyZero() ? btVector3(0, 0, 0) : path.normalized();
  btVector3 inverse;
  unsigned int signs[3];
  for (int k = 0; k < 3; ++k) {
    inverse[k] = rayDir[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / rayDir[k];
    signs[k] = inverse[k] < 0.0f;
  }
  const btScalar lambdaMax = rayDir.dot(path);
  // The stretch of x the moving sphere covers, whichever way it goes. From x = 10 to x = 2 with
  // radius 1 this gives 0.99 to 11.01.
  const float alongLo = std::min(rayFrom.x(), to.getOrigin().x()) + castMin.x() - kSortSlack;
  const float alongHi = std::max(rayFrom.x(), to.getOrigin().x()) + castMax.x() + kSortSlack;
  for (uint32_t k : MovingAlong(alongLo, alongHi)) {
    const MovingEntry& e = broadphase.tracked[k];
    // Growing the box by the sphere lets a thin ray from its centre stand for the sweep: bounds of
    // 4 to 6 with radius 1 become 3 to 7.
    const btVector3 bounds[2] = {e.volume.Mins() - castMax, e.volume.Maxs() - castMin};
    btScalar tmin = 1.0f;
    if (!btRayAabb2(rayFrom, inverse, signs, bounds, tmin, 0.0f, lambdaMax)) continue;
    // The single-object cast below does not consult the filter, so it has to be asked here.
    if (!cb.needsCollision(e.proxy)) continue;
    auto* o = static_cast<btCollisionObject*>(e.proxy->m_clientObject);
    btCollisionWorld::objectQuerySingle(&querySphere, from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb,
                                        0.0f);
  }
  return cb.count;
}

// Writes each touching collider once and returns the count. Colliders beyond capacity are dropped
// as they are met, before the sort, so the sort orders only those kept.
int WorldImpl::OverlapSphere(Vec3 centre, float radius, Collider** out, int capacity,
                             LayerMask mask, bool triggers, bool skipStatics,
                             const btCollisionObject* ignore) {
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
  cb.ignore = ignore;
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = static_cast<int>(mask);
  if (!skipStatics) {
    dynamics.contactTest(&queryObject, cb);
  } else {
    // Bullet's contact test with the broadphase walk over the bodies alone.
    btVector3 lo, hi;
    querySphere.getAabb(queryObject.getWorldTransform(), lo, hi);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    for (uint32_t k : MovingAlong(lo.x(), hi.x())) {
      const MovingEntry& e = broadphase.tracked[k];
      // MovingAlong has compared x alone, so the full bounds are tested here before the costlier
      // contact test.
      if (Intersect(e.volume, bounds) && cb.needsCollision(e.proxy))
        dynamics.contactPairTest(&queryObject, static_cast<btCollisionObject*>(e.proxy->m_clientObject), cb);
    }
  }
  // A stable order for callers that act on each one.
  std::sort(out, out + cb.count, [](Collider* a, Collider* b) { return a->serial() < b->serial(); });
  return cb.count;
}

}  // namespace zn::detail
