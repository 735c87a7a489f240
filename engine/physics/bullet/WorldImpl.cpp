// Membership and building: colliders, bodies, wheels and joints joining and leaving the world.
#include "engine/physics/bullet/WorldImpl.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace zn::detail {

namespace {
// Shared by all worlds and only ever counted up, so a serial is not reused when a body leaves and
// joins again. It breaks ties in SortBodies and fixes the rebuild order in Flush.
uint64_t gNextBodySerial = 1;
constexpr float kSleepLinear = 0.1f;   // m/s
constexpr float kSleepAngular = 0.1f;  // rad/s

// Counts the ancestors, so a root gives 0 and its grandchild 2. SortBodies uses it to put parents
// ahead of their children.
int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

// Bullet's transform sits at the centre of mass, while `com` is measured from the object's origin
// in the object's own axes. With com (0, 1, 0) and an unrotated body at height 5, the object is at
// height 4.
Vec3 BodyPosition(const BodySlot& b) {
  const btTransform& tr = b.body->getWorldTransform();
  return ToVec(tr.getOrigin()) - ToQuat(tr.getRotation()) * b.com;
}

Quat BodyRotation(const BodySlot& b) {
  return glm::normalize(ToQuat(b.body->getWorldTransform().getRotation()));
}

// `members` goes up on creation, removal and pool reset alike. It is a change counter, not the
// number of proxies: a different value means the set of proxies may have changed.
btBroadphaseProxy* CountedBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                  int shapeType, void* userPtr, int group, int mask,
                                                  btDispatcher* dispatcher) {
  ++members;
  return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
}
void CountedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  ++members;
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}
// The base updates its own tree first; a tracked object's bounds are then copied into its
// `tracked` entry, and `trackedMoved` records that some entry changed.
void CountedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher* dispatcher) {
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  // An index left on an object no longer tracked points at another proxy's entry, or past them.
  const int i = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
  if (i >= 0 && static_cast<size_t>(i) < tracked.size() && tracked[static_cast<size_t>(i)].proxy == proxy) {
    tracked[static_cast<size_t>(i)].volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    trackedMoved = true;
  }
}
void CountedBroadphase::resetPool(btDispatcher* dispatcher) {
  ++members;
  btDbvtBroadphase::resetPool(dispatcher);
}

// Both sides must accept each other. A body with collision detection off has group and mask 0 from
// ApplyFilter, so it fails here against everything.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
      !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  return !(oa && ob && oa->isStaticObject() && ob->isStaticObject());
}

// Numbers the bodies for island building while touching only the dynamic ones. After any change of
// membership the base version runs once over all objects instead. `fullPass` keeps that choice for
// storeIslandActivationState, which must follow the same path within the step.
void BodyIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  fullPass = full;
  full = false;
  if (fullPass) {
    btSimulationIslandManager::updateActivationState(world, dispatcher);
    return;
  }
  order.clear();
  for (const auto& b : bodies)
    if (b->inWorld && !b->body->isStaticOrKinematicObject()) order.push_back(b->body->getWorldArrayIndex());
  // Sorting by world index keeps the base's walking order. World indices 7, 2 and 5 become 2, 5, 7
  // with tags 0, 1, 2, so a tag is both a position in `order` and a union-find element.
  std::sort(order.begin(), order.end());
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  int index = 0;
  for (int i : order) {
    btCollisionObject* o = objects[i];
    o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1.0f);
  }
  // The union-find is sized for the dynamic bodies alone, so the tags must already be dense when
  // findUnions joins touching pairs.
  initUnionFind(index);
  findUnions(dispatcher, world);
}

// Runs after the unions are made and walks `order` as updateActivationState left it, so the list
// must not change in between.
void BodyIslands::storeIslandActivationState(btCollisionWorld* world) {
  if (fullPass) {
    btSimulationIslandManager::storeIslandActivationState(world);
    return;
  }
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  int index = 0;
  for (int i : order) {
    btCollisionObject* o = objects[i];
    o->setIslandTag(getUnionFind().find(index));
    // Bullet reads m_sz as the object's world index when it gathers islands. With `order` 2, 5, 7,
    // element 1 gets 5; leaving the set size there would pick the wrong object.
    getUnionFind().getElement(index).m_sz = i;
    o->setCompanionId(-1);
    ++index;
  }
}

SteppedWorld::SteppedWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                           btCollisionConfiguration* c,
                           const std::vector<BodySlot*>& bodies)
    : btDiscreteDynamicsWorld(d, b, s, c), bodies(bodies) {
  // The base made its own island manager, allocated as it frees it.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  // Has to come from Bullet's aligned allocator, because the base destructor destroys and frees
  // the manager that way. `islands` is a second pointer to the same object and does not own it.
  islands = new (btAlignedAlloc(sizeof(BodyIslands), 16)) BodyIslands(bodies);
  m_islandManager = islands;
}

// Every add and remove below sets `full`. Removing an object moves another into its place in the
// world array, and a new one has no island tag yet, so the next step needs the base's complete
// pass.
void SteppedWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
  islands->full = true;
  btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
}
void SteppedWorld::removeCollisionObject(btCollisionObject* o) {
  islands->full = true;
  btDiscreteDynamicsWorld::removeCollisionObject(o);
}
void SteppedWorld::addRigidBody(btRigidBody* body) {
  islands->full = true;
  btDiscreteDynamicsWorld::addRigidBody(body);
}
void SteppedWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  islands->full = true;
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}
void SteppedWorld::removeRigidBody(btRigidBody* body) {
  islands->full = true;
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

// Visits the listed bodies instead of every collision object, so the cost does not grow with the
// number of statics. An inactive body keeps the bounds it had.
void SteppedWorld::updateAabbs() {
  for (const auto& b : bodies)
    if (b->inWorld && b->body->isActive()) updateSingleAabb(b->body.get());
}

// Bullet derives a kinematic body's velocity from how far it moved since the last save, which is
// what lets it push and carry the things it touches.
void SteppedWorld::saveKinematicState(btScalar dt) {
  for (const auto& b : bodies) {
    btRigidBody& body = *b->body;
    if (b->inWorld && body.isKinematicObject() && body.getActivationState() != ISLAND_SLEEPING)
      body.saveKinematicState(dt);
  }
}

WorldImpl::WorldImpl(PhysicsWorld& w)
    : world(w),
      dispatcher(&config),
      dynamics(&dispatcher, &broadphase, &solver, &config, stepped) {
  dynamics.setGravity(ToBt(w.gravity()));
  // The callback replaces Bullet's own group and mask test, which is why PairFilter repeats that
  // test before adding its rule for statics.
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  // Each body that comes to rest joins the fixed tree of statics, and each time Bullet then
  // spends a hundred steps re-sorting 1 % of that tree a step: in a city of statics that is a
  // steady cost for a tree that only ever changes by a leaf.
  broadphase.m_fupdates = 0;
  // Only moving objects get their bounds refreshed by the step; static ones are refreshed
  // when game code moves them (SyncIn).
  dynamics.setForceUpdateAllAabbs(false);
  queryObject.setCollisionShape(&querySphere);
  pairs.reserve(256);
  prevPairs.reserve(256);
  foundPairs.reserve(256);
  pairOrder.reserve(256);
  events.reserve(256);
}

WorldImpl::~WorldImpl() { DetachAll(); }

// Clears the pointers held by components as well as the lists, since the components may outlive
// this world. Joints go first because their constraints refer to the bodies.
void WorldImpl::DetachAll() {
  for (auto& j : joints) {
    DestroyJoint(*j);
    j->joint->slot_ = nullptr;
    j->joint->world_ = nullptr;
  }
  joints.clear();
  for (WheelCollider* w : wheels) {
    w->world_ = nullptr;
    w->body_ = nullptr;
  }
  wheels.clear();
  for (auto& c : colliders) {
    RemoveOwnObject(*c);
    c->collider->slot_ = nullptr;
    c->collider->world_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    b->rb->velocity_ = ToVec(b->body->getLinearVelocity());
    b->rb->slot_ = nullptr;
    b->rb->world_ = nullptr;
  }
  // Bodies are freed before the colliders: a body's shape, or the children of its compound, belong
  // to the collider slots.
  bodies.clear();
  stepped.clear();
  steppedValid = false;
  colliders.clear();
  dirtyBodies.clear();
  dirtyColliders.clear();
  pairs.clear();
  prevPairs.clear();
  foundPairs.clear();
}

// Takes in components that are active and have no world yet; setting `world_` makes a second call
// skip them. The Add calls mostly queue work, and owners are found in Flush once everything is
// registered.
void WorldImpl::AdoptExisting() {
  Scene& scene = world.scene();
  std::vector<Rigidbody*> rbs;
  scene.FindObjectsOfType(rbs);
  for (Rigidbody* rb : rbs)
    if (rb->isActiveAndEnabled() && !rb->world_) {
      rb->world_ = &world;
      AddBody(rb);
    }
  std::vector<Collider*> cs;
  scene.FindObjectsOfType(cs);
  for (Collider* c : cs)
    if (c->isActiveAndEnabled() && !c->world_) {
      c->world_ = &world;
      AddCollider(c);
    }
  std::vector<WheelCollider*> ws;
  scene.FindObjectsOfType(ws);
  for (WheelCollider* w : ws)
    if (w->isActiveAndEnabled() && !w->world_) {
      w->world_ = &world;
      AddWheel(w);
    }
  std::vector<Joint*> js;
  scene.FindObjectsOfType(js);
  for (Joint* j : js)
    if (j->isActiveAndEnabled() && !j->world_) {
      j->world_ = &world;
      AddJoint(j);
    }
}

// --- colliders ---

void WorldImpl::QueueCollider(ColliderSlot& s) {
  pending = true;
  // The flag keeps a slot in the list once, however often it changes. Flush clears it just before
  // resolving, so a change made during that work can queue the slot again.
  if (s.queued) return;
  s.queued = true;
  dirtyColliders.push_back(&s);
}

// `dirty` and `queued` are separate: the first says the body is out of date, the second that it is
// already in the list.
void WorldImpl::QueueBody(BodySlot& b) {
  pending = true;
  b.dirty = true;
  if (b.queued) return;
  b.queued = true;
  dirtyBodies.push_back(&b);
}

// The slot is allocated on its own, so pointers to it from the queue, the tag and a body's parts
// stay valid when `colliders` grows. The shape is built later, in ResolveOwner.
void WorldImpl::AddCollider(Collider* c) {
  if (c->slot_) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = c;
  slot->transform = &c->transform();
  slot->serial = c->serial_;
  slot->tag.own = slot.get();
  c->slot_ = slot.get();
  QueueCollider(*slot);
  colliders.push_back(std::move(slot));
}

// The body must let go of the shape while it still exists, and the queue must forget the slot, or
// Flush would use freed memory.
void WorldImpl::RemoveCollider(Collider* c) {
  ColliderSlot* s = c->slot_;
  if (!s) return;
  DetachFromBody(*s);
  RemoveOwnObject(*s);
  std::erase(dirtyColliders, s);
  c->slot_ = nullptr;
  std::erase_if(colliders, [s](const std::unique_ptr<ColliderSlot>& p) { return p.get() == s; });
}

// `dirty` asks for a new shape. Queueing without it, as AddBody does, only looks for the owner
// again.
void WorldImpl::ColliderChanged(Collider* c) {
  if (!c->slot_) return;
  c->slot_->dirty = true;
  QueueCollider(*c->slot_);
}

// Undoes ResolveOwner for either kind of membership, part or trigger. The body is queued because
// its mass centre, inertia and compound depend on the parts left. Without an owner it does
// nothing.
void WorldImpl::DetachFromBody(ColliderSlot& s) {
  BodySlot* b = s.body;
  if (!b) return;
  if (std::find(b->parts.begin(), b->parts.end(), &s) != b->parts.end()) {
    std::erase(b->parts, &s);
    // The body's shape must stop pointing at this collider's shape right away.
    if (b->compound)
      b->compound->removeChildShape(s.shape.get());
    else if (b->shapeInUse == s.shape.get()) {
      b->shapeInUse = &b->empty;
      b->body->setCollisionShape(&b->empty);
    }
  }
  std::erase(b->triggers, &s);
  QueueBody(*b);
  s.body = nullptr;
  s.childIndex = -1;
}

// Fills the gap in `ownObjects` with the last entry. Removing index 1 of 5 moves entry 4 to index
// 1, corrects that slot's `ownIndex` and shortens the list to 4. Resetting this slot's index last
// also covers removing the final entry, which is copied onto itself.
void WorldImpl::RemoveOwnObject(ColliderSlot& s) {
  if (s.object && s.inWorld) dynamics.removeCollisionObject(s.object.get());
  s.inWorld = false;
  s.object.reset();
  if (s.ownIndex >= 0) {
    auto i = static_cast<size_t>(s.ownIndex);
    ownObjects[i] = ownObjects.back();
    ownObjects[i].slot->ownIndex = s.ownIndex;
    ownObjects.pop_back();
    s.ownIndex = -1;
  }
}

// The centre goes through the full transform, scale included. The rotation carries no scale, which
// BuildShape puts into the shape instead.
void WorldImpl::PoseOf(ColliderSlot& s, Vec3& pos, Quat& rot) const {
  const Transform& t = s.collider->transform();
  pos = t.TransformPoint(s.collider->center());
  rot = t.rotation();
}

// Frees the old shape first, so the caller must already have detached it from its body or object,
// as ResolveOwner does. A mesh that cannot be used leaves `shape` null, and ResolveOwner stops
// there.
void WorldImpl::BuildShape(ColliderSlot& s) {
  s.shape.reset();
  s.meshArray.reset();
  Collider* c = s.collider;
  Vec3 scale = glm::abs(c->transform().lossyScale());
  switch (c->shape()) {
    case ColliderShape::Box: {
      Vec3 half = static_cast<BoxCollider*>(c)->size() * 0.5f * scale;
      // A box of size 0 along one axis keeps a half extent of 1 mm, so it never has zero thickness
      // or zero volume.
      half = glm::max(half, Vec3(1e-3f));
      s.shape = std::make_unique<btBoxShape>(ToBt(half));
      s.volume = 8.0f * half.x * half.y * half.z;
      break;
    }
    case ColliderShape::Sphere: {
      // A sphere cannot be stretched, so the largest scale wins: radius 0.5 under scale (1, 2, 3)
      // becomes 1.5.
      float r = static_cast<SphereCollider*>(c)->radius() * MaxAbs(scale);
      s.shape = std::make_unique<btSphereShape>(r);
      s.volume = 4.18879f * r * r * r;
      break;
    }
    case ColliderShape::Capsule: {
      auto* cap = static_cast<CapsuleCollider*>(c);
      int d = cap->direction();
      // The radius follows the larger of the two scales across the capsule, the height the scale
      // along it.
      float across = d == 0 ? std::max(scale.y, scale.z) : d == 1 ? std::max(scale.x, scale.z)
                                                                  : std::max(scale.x, scale.y);
      float r = cap->radius() * across;
      float h = cap->height() * scale[d];
      // Bullet wants the length between the two cap centres. Height 2 with radius 0.5 gives 1;
      // height 1 gives 0, so a sphere is built instead.
      float cyl = h - 2.0f * r;
      if (cyl <= 1e-4f)
        s.shape = std::make_unique<btSphereShape>(r);
      else if (d == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (d == 1)
        s.shape = std::make_unique<btCapsuleShape>(r, cyl);
      else
        s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      s.volume = 3.14159f * r * r * std::max(cyl, 0.0f) + 4.18879f * r * r * r;
      break;
    }
    case ColliderShape::Mesh: {
      auto* mesh = static_cast<MeshCollider*>(c);
      const auto& v = mesh->vertices();
      const auto& idx = mesh->indices();
      size_t tris = idx.size() / 3;
      // An empty mesh leaves the shape null. Indices beyond the last whole triangle are dropped by
      // the division.
      if (tris == 0 || v.empty()) break;
      s.meshVerts.clear();
      s.meshIndices.clear();
      for (Vec3 p : v) s.meshVerts.push_back(ToBt(p * scale));
      for (size_t i = 0; i < tris * 3; ++i) {
        // One bad index rejects the whole mesh before Bullet sees it, since it would otherwise
        // read past the vertices.
        if (idx[i] >= v.size()) {
          LogError("physics: mesh collider on " + c->gameObject().name() +
                   " has an index out of range; ignored");
          s.meshVerts.clear();
          return;
        }
        s.meshIndices.push_back(static_cast<int>(idx[i]));
      }
      // Bullet reads these arrays in place, so `meshVerts` and `meshIndices` must stay unchanged
      // for as long as the shape lives. The stride is that of btVector3, which holds a fourth
      // padding value.
      s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(tris), s.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(s.meshVerts.size()), const_cast<btScalar*>(&s.meshVerts[0].x()),
          static_cast<int>(sizeof(btVector3)));
      s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
      s.volume = 0.0f;
      break;
    }
  }
}

// Gives a static collider or any trigger its own Bullet object; solid parts of a body go without
// one. It can be called again to refresh pose, material, flags and layer on the same object.
void WorldImpl::PlaceOwnObject(ColliderSlot& s) {
  Collider* c = s.collider;
  if (!s.object) {
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserPointer(&s.tag);
  }
  btCollisionObject& o = *s.object;
  o.setFriction(c->material().friction);
  o.setRestitution(c->material().bounciness);
  int flags = c->isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  // A body's trigger moves with the body, so it is kinematic and kept from falling asleep.
  if (s.body) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    // A solid one sleeps: the step neither refreshes its bounds nor tests it against bodies
    // asleep. A trigger stays awake so that it notices a sleeping body it is put over.
    o.forceActivationState(c->isTrigger() ? ACTIVE_TAG : ISLAND_SLEEPING);
  }
  o.setCollisionFlags(flags);
  Vec3 pos;
  Quat rot;
  PoseOf(s, pos, rot);
  o.setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  s.layer = c->gameObject().layer();
  s.version = c->transform().version();
  if (!s.body) c->transform().Watch();  // a body's triggers are checked with the body
  // The entry is added once and then reused. It repeats the version and layer so that they can be
  // read without going through the slot.
  if (s.ownIndex < 0) {
    s.ownIndex = static_cast<int>(ownObjects.size());
    ownObjects.push_back({&c->gameObject(), &s});
  }
  OwnEntry& e = ownObjects[static_cast<size_t>(s.ownIndex)];
  e.version = s.version;
  e.layer = s.layer;
  // Bullet takes the group and mask when an object is added, so a new layer only counts after
  // removing and adding it again.
  if (s.inWorld) dynamics.removeCollisionObject(&o);
  dynamics.addCollisionObject(&o, static_cast<int>(LayerBit(s.layer)),
                              static_cast<int>(world.CollisionMask(s.layer)));
  s.inWorld = true;
}

// Returns the nearest Rigidbody at or above the collider that has a slot, passing over those
// without one, or null for a static collider. Null is remembered too. The memo holds only while no
// body joins or leaves, so Flush clears it before each round.
BodySlot* WorldImpl::FindOwnerBody(Collider* c) {
  // Colliders resolve in serial order, so the many colliders of one object come one after
  // another: the answer for the last object saves scanning its components again each time.
  GameObject* start = &c->gameObject();
  if (start == ownerMemoObject) return ownerMemoBody;
  BodySlot* found = nullptr;
  for (Transform* t = &c->transform(); t && !found; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->slot_) found = rb->slot_;
  ownerMemoObject = start;
  ownerMemoBody = found;
  return found;
}

void WorldImpl::ResolveOwner(ColliderSlot& s) {
  BodySlot* owner = FindOwnerBody(s.collider);
  bool rebuilt = false;
  // The body and the own object must drop the old shape before BuildShape frees it.
  if (s.dirty) {
    DetachFromBody(s);
    RemoveOwnObject(s);
    BuildShape(s);
    s.dirty = false;
    rebuilt = true;
  }
  // A static collider has a null owner both before and after it is placed, so equal owners prove
  // nothing by themselves: it must also have a body or an object to count as settled.
  if (!rebuilt && owner == s.body && (s.body || s.object)) return;
  DetachFromBody(s);
  RemoveOwnObject(s);
  if (!s.shape) return;
  Collider* c = s.collider;
  if (owner && c->shape() == ColliderShape::Mesh) {
    LogWarning("physics: mesh collider on " + c->gameObject().name() +
               " is under a rigid body; mesh colliders are static only, ignored");
    return;
  }
  if (c->shape() == ColliderShape::Mesh && c->isTrigger()) {
    LogWarning("physics: mesh collider on " + c->gameObject().name() +
               " cannot be a trigger; ignored");
    return;
  }
  s.body = owner;
  if (owner && !c->isTrigger()) {
    owner->parts.push_back(&s);
    // RebuildBody takes friction and bounciness from the first part, so sorting by serial keeps
    // that choice independent of the order in which colliders were queued.
    std::sort(owner->parts.begin(), owner->parts.end(),
              [](const ColliderSlot* a, const ColliderSlot* b) { return a->serial < b->serial; });
    QueueBody(*owner);
    return;
  }
  // A trigger is listed with its body but adds nothing to mass or shape. Like a static collider it
  // gets its own object.
  if (owner) owner->triggers.push_back(&s);
  PlaceOwnObject(s);
}

// --- bodies ---

void WorldImpl::AddBody(Rigidbody* rb) {
  if (rb->slot_) return;
  auto slot = std::make_unique<BodySlot>();
  BodySlot& b = *slot;
  b.rb = rb;
  b.object = &rb->gameObject();
  b.transform = &rb->transform();
  b.serial = gNextBodySerial++;
  b.depth = Depth(rb->transform());
  b.tag.body = &b;
  b.shapeInUse = &b.empty;
  // Only a placeholder: empty shape, made-up inertia and not yet in the world. RebuildBody sets
  // the real values during Flush.
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, &b.empty, btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b.tag);
  // The velocities come from the component, where RemoveBody stores them, so a body that leaves
  // and joins again keeps its motion.
  b.body->setLinearVelocity(ToBt(rb->velocity_));
  b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
  rb->slot_ = &b;
  bodies.push_back(std::move(slot));
  bodiesUnsorted = true;
  QueueBody(b);
  // Colliders below may now belong to this body.
  scratchColliders.clear();
  rb->gameObject().GetComponentsInChildren(scratchColliders);
  for (Collider* c : scratchColliders)
    if (c->slot_) QueueCollider(*c->slot_);
  // Wheels may now have a nearer body, and joints that found no body earlier can be tried again.
  wheelsDirty = true;
  jointsDirty = true;
}

void WorldImpl::RemoveBody(Rigidbody* rb) {
  BodySlot* b = rb->slot_;
  if (!b) return;
  rb->velocity_ = ToVec(b->body->getLinearVelocity());
  rb->angularVelocity_ = ToVec(b->body->getAngularVelocity());
  // Constraints go before the body they point to. Marking them dirty lets BuildJoint try again,
  // should the body come back.
  for (auto& j : joints)
    if (j->a == b || j->b == b) {
      DestroyJoint(*j);
      j->dirty = true;
      jointsDirty = true;
      pending = true;
    }
  if (b->inWorld) dynamics.removeRigidBody(b->body.get());
  b->inWorld = false;
  if (b->corrected) rb->transform().SetDrawCorrection(nullptr);
  // The parts keep their shapes and are queued, so Flush either hands them to a body further up or
  // places them as static colliders.
  for (ColliderSlot* p : b->parts) {
    p->body = nullptr;
    p->childIndex = -1;
    QueueCollider(*p);
  }
  for (ColliderSlot* p : b->triggers) {
    p->body = nullptr;
    QueueCollider(*p);
  }
  for (WheelCollider* w : b->wheels) w->body_ = nullptr;
  wheelsDirty = true;
  pending = true;
  WakeResting();  // `stepped` may hold it
  // The queue holds plain pointers, so the entry has to go before the slot is freed below.
  std::erase(dirtyBodies, b);
  rb->slot_ = nullptr;
  std::erase_if(bodies, [b](const std::unique_ptr<BodySlot>& p) { return p.get() == b; });
}

void WorldImpl::BodyChanged(Rigidbody* rb) {
  if (rb->slot_) QueueBody(*rb->slot_);
}

void WorldImpl::SortBodies() {
  // Parents come before their children, and bodies at equal depth in the order they were added, so
  // a walk over `bodies` meets a parent first.
  std::stable_sort(bodies.begin(), bodies.end(),
                   [](const std::unique_ptr<BodySlot>& a, const std::unique_ptr<BodySlot>& b) {
                     if (a->depth != b->depth) return a->depth < b->depth;
                     return a->serial < b->serial;
                   });
  bodiesUnsorted = false;
}

// Group and mask are fixed when a body is added, so it is removed and added again. With collision
// detection off both are 0: the body is still simulated but pairs with nothing.
void WorldImpl::ApplyFilter(BodySlot& b) {
  Rigidbody* rb = b.rb;
  b.layer = rb->gameObject().layer();
  int group = rb->detectCollisions() ? static_cast<int>(LayerBit(b.layer)) : 0;
  int mask = rb->detectCollisions() ? static_cast<int>(world.CollisionMask(b.layer)) : 0;
  if (b.inWorld) dynamics.removeRigidBody(b.body.get());
  dynamics.addRigidBody(b.body.get(), group, mask);
  b.inWorld = true;
}

// Solid parts have no object of their own and follow the filter of their body.
void WorldImpl::ApplyFilter(ColliderSlot& c) {
  if (c.object) PlaceOwnObject(c);
}

// Brings shape, mass, flags and pose in line with the components. The body is out of the world
// while these change, because Bullet's bounds and lists depend on them, and ApplyFilter puts it
// back near the end.
void WorldImpl::RebuildBody(BodySlot& b) {
  Rigidbody* rb = b.rb;
  btRigidBody& body = *b.body;
  const Transform& t = rb->transform();
  // Kept here and set again further down, so rebuilding a moving dynamic body does not stop it. A
  // kinematic one gets zero instead.
  btVector3 lin = body.getLinearVelocity(), ang = body.getAngularVelocity();
  if (b.inWorld) dynamics.removeRigidBody(&body);
  b.inWorld = false;

  Vec3 bodyPos = t.position();
  Quat bodyRot = t.rotation();
  Quat inv = glm::inverse(bodyRot);
  Vec3 weighted(0.0f);
  float total = 0.0f;
  for (ColliderSlot* p : b.parts) {
    Vec3 pos;
    Quat rot;
    PoseOf(*p, pos, rot);
    // Measured from the object's origin; the centre of mass is not known until this loop ends.
    p->localPos = inv * (pos - bodyPos);
    p->localRot = glm::normalize(inv * rot);
    p->version = p->collider->transform().version();
    // Parts count by volume, as if of equal density: volume 1 at x = 0 and volume 3 at x = 4 put
    // the centre at x = 3. The small floor avoids dividing by zero.
    float w = std::max(p->volume, 1e-6f);
    weighted += p->localPos * w;
    total += w;
  }
  Vec3 oldCom = b.com;
  b.com = rb->explicitCenter_ ? rb->centerOfMass_ : (total > 0.0f ? weighted / total : Vec3(0.0f));

  b.compound.reset();
  if (b.parts.empty()) {
    b.shapeInUse = &b.empty;
  } else if (b.parts.size() == 1 && glm::length(b.parts[0]->localPos - b.com) < 1e-5f &&
             std::fabs(std::fabs(b.parts[0]->localRot.w) - 1.0f) < 1e-6f) {
    b.shapeInUse = b.parts[0]->shape.get();
    b.parts[0]->childIndex = 0;
  } else {
    // Children are shifted by the centre of mass, since that is the compound's origin in Bullet.
    // Above 8 parts the compound also builds a tree to find the children a query meets.
    b.compound = std::make_unique<btCompoundShape>(b.parts.size() > 8,
                                                   static_cast<int>(b.parts.size()));
    for (size_t i = 0; i < b.parts.size(); ++i) {
      ColliderSlot* p = b.parts[i];
      b.compound->addChildShape(btTransform(ToBt(p->localRot), ToBt(p->localPos - b.com)),
                                p->shape.get());
      p->childIndex = static_cast<int>(i);
    }
    b.shapeInUse = b.compound.get();
  }
  body.setCollisionShape(b.shapeInUse);

  int flags = body.getCollisionFlags() | BT_DISABLE_WORLD_GRAVITY;
  if (rb->isKinematic()) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet reads mass 0 as immovable, so contacts cannot push a kinematic body.
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
    b.stillSteps = 0;
    lin = ang = btVector3(0, 0, 0);
  } else {
    body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    if (b.parts.empty()) {
      // Without colliders there is no shape to measure, so the inertia is that of a solid ball of
      // radius 0.5: 0.4 · m · 0.25, or 1 for 10 kg.
      float i = 0.4f * rb->mass() * 0.25f;
      inertia = btVector3(i, i, i);
    } else {
      b.shapeInUse->calculateLocalInertia(rb->mass(), inertia);
    }
    body.setMassProps(rb->mass(), inertia);
    body.forceActivationState(rb->fellOut_ ? DISABLE_SIMULATION : ACTIVE_TAG);
    body.setDeactivationTime(0.0f);
  }
  // Stops addRigidBody from overwriting the body's gravity with the world's, which would make
  // bodies that have gravity switched off fall.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  uint32_t c = rb->constraints();
  using RC = RigidbodyConstraints;
  // A factor of 0 cancels any change of velocity along that world axis.
  body.setLinearFactor(btVector3((c & RC::FreezePositionX) ? 0 : 1, (c & RC::FreezePositionY) ? 0 : 1,
                                 (c & RC::FreezePositionZ) ? 0 : 1));
  body.setAngularFactor(btVector3((c & RC::FreezeRotationX) ? 0 : 1,
                                  (c & RC::FreezeRotationY) ? 0 : 1,
                                  (c & RC::FreezeRotationZ) ? 0 : 1));
  body.updateInertiaTensor();
  body.setDamping(0.0f, 0.0f);
  body.setSleepingThresholds(kSleepLinear, kSleepAngular);
  if (!b.parts.empty()) {
    // A body has one friction and one bounciness for all its parts, taken from the part with the
    // lowest serial.
    body.setFriction(b.parts[0]->collider->material().friction);
    body.setRestitution(b.parts[0]->collider->material().bounciness);
  }
  // The reverse of BodyPosition: from the object's origin to the centre of mass.
  btTransform tr(ToBt(bodyRot), ToBt(bodyPos + bodyRot * b.com));
  body.setWorldTransform(tr);
  body.setInterpolationWorldTransform(tr);
  body.setLinearVelocity(lin);
  body.setAngularVelocity(ang);
  // Bullet multiplies this by the mass and stores a force, so it must come after setMassProps.
  body.setGravity(rb->useGravity() && !rb->isKinematic() ? ToBt(world.gravity()) : btVector3(0, 0, 0));
  ApplyFilter(b);
  b.version = t.version();
  b.lastPos = bodyPos;
  b.lastRot = bodyRot;
  b.dirty = false;
  for (ColliderSlot* p : b.triggers) PlaceOwnObject(*p);
  // BuildJoint stores anchors relative to the centre of mass, so joints on this body no longer fit
  // once it moves.
  if (oldCom != b.com)
    for (auto& j : joints)
      if (j->a == &b || j->b == &b) {
        j->dirty = true;
        jointsDirty = true;
      }
}

// Gravity is held by each body, so setting it on the world would not reach them. Resting bodies
// are woken, or they would hang where they are until touched.
void WorldImpl::GravityChanged() {
  WakeResting();
  for (auto& b : bodies)
    if (b->rb->useGravity() && !b->rb->isKinematic()) {
      b->body->setGravity(ToBt(world.gravity()));
      b->body->activate(true);
    }
}

// Masks are read only when an object is added, so a changed matrix means adding every body and
// every own object again.
void WorldImpl::MatrixChanged() {
  WakeResting();
  for (auto& b : bodies)
    if (b->inWorld) ApplyFilter(*b);
  for (auto& c : colliders) ApplyFilter(*c);
}

// --- wheels ---

void WorldImpl::AddWheel(WheelCollider* w) {
  // The wheel has no body yet; Flush looks for one.
  wheels.push_back(w);
  wheelsDirty = true;
  pending = true;
}

void WorldImpl::RemoveWheel(WheelCollider* w) {
  std::erase(wheels, w);
  // Taken off the body's list at once, without waiting for a Flush, so that UpdateWheels cannot
  // meet a wheel that has gone.
  if (w->body_ && w->body_->slot_) std::erase(w->body_->slot_->wheels, w);
  w->body_ = nullptr;
}

// --- flush ---

void WorldImpl::Flush() {
  if (!pending) return;
  pending = false;
  WakeResting();  // bodies rebuilt, joined or gone
  if (bodiesUnsorted) SortBodies();
  std::sort(dirtyColliders.begin(), dirtyColliders.end(),
            [](const ColliderSlot* a, const ColliderSlot* b) { return a->serial < b->serial; });
  // Resolving may queue more (a removed body's parts); loop until settled.
  while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
    // Bodies may have joined or left since the memo was filled, so an old answer could point to a
    // freed slot.
    ownerMemoObject = nullptr;
    std::vector<ColliderSlot*> cs;
    // The list is swapped out so that anything queued while resolving lands in the member list for
    // the next round and does not disturb this loop.
    cs.swap(dirtyColliders);
    for (ColliderSlot* s : cs) {
      s->queued = false;
      ResolveOwner(*s);
    }
    std::vector<BodySlot*> bs;
    // Bodies follow the colliders because ResolveOwner decides their parts. A body that several
    // colliders touched is in the list once and is rebuilt once.
    bs.swap(dirtyBodies);
    std::sort(bs.begin(), bs.end(),
              [](const BodySlot* a, const BodySlot* b) { return a->serial < b->serial; });
    for (BodySlot* b : bs) {
      b->queued = false;
      RebuildBody(*b);
    }
  }
  // Every wheel is assigned afresh to the nearest body at or above it. A wheel that finds none
  // keeps a null `body_` and is on no body's list.
  if (wheelsDirty) {
    wheelsDirty = false;
    for (auto& b : bodies) b->wheels.clear();
    for (WheelCollider* w : wheels) {
      w->body_ = nullptr;
      for (Transform* t = &w->transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->slot_) {
          w->body_ = rb;
          rb->slot_->wheels.push_back(w);
          break;
        }
    }
  }
  // Joints come last: they need both bodies in the world with their final centre of mass.
  if (jointsDirty) {
    jointsDirty = false;
    for (auto& j : joints)
      if (j->dirty) BuildJoint(*j);
  }
}

}  // namespace zn::detail
