#pragma once
// Bullet side of the physics world. Included only by the module's own .cpp files.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/PoseHistory.h"
#include "engine/core/Tracked.h"
#include "engine/physics/Collision.h"
#include "engine/physics/QueryTypes.h"

namespace zn {
class Collider;
class Rigidbody;
class WheelCollider;
class Joint;
class GameObject;
class PhysicsWorld;
}  // namespace zn

namespace zn::detail {

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct BodySlot;

/// What a Bullet collision object's user pointer leads to.
struct ObjectTag {
  BodySlot* body = nullptr;         // a rigid body (its parts are in body->parts)
  struct ColliderSlot* own = nullptr;  // a static collider or a trigger with its own object
};

struct ColliderSlot {
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // the collider's
  uint64_t serial = 0;
  std::unique_ptr<btCollisionShape> shape;
  // Triangle data kept alive for a mesh shape.
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btVector3> meshVerts;
  std::vector<int> meshIndices;
  // Static colliders and triggers have their own collision object.
  std::unique_ptr<btCollisionObject> object;
  ObjectTag tag;
  BodySlot* body = nullptr;  // the body this collider belongs to (also for its triggers)
  int childIndex = -1;       // index among body->parts, -1 when not a part
  uint32_t version = ~0u;    // transform version last taken
  int layer = -1;
  bool dirty = true;         // shape or ownership to be (re)built
  bool inWorld = false;
  bool queued = false;       // in the dirty list
  int ownIndex = -1;         // index in WorldImpl::ownObjects while it has its own object
  Vec3 localPos{0.0f};       // relative to the body's object (parts), for the centre of mass
  Quat localRot{1, 0, 0, 0};
  float volume = 0.0f;
};

/// A collider with its own collision object, as the step polls it for moves and layer changes:
/// kept in one flat array so that thousands of static colliders cost little to check.
struct OwnEntry {
  const GameObject* object = nullptr;
  ColliderSlot* slot = nullptr;
  uint32_t version = 0;  // transform version last taken
  int layer = -1;
};

struct BodySlot {
  Rigidbody* rb = nullptr;
  GameObject* object = nullptr;  // the body's, and its transform
  Transform* transform = nullptr;
  uint64_t serial = 0;
  int depth = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  btCollisionShape* shapeInUse = nullptr;
  ObjectTag tag;
  std::vector<ColliderSlot*> parts;     // solid colliders, in child order
  std::vector<ColliderSlot*> triggers;  // trigger colliders riding on this body
  std::vector<WheelCollider*> wheels;
  // Each wheel's share of the mass, kept with the wheel places (body space, x and z from the
  // centre of mass) and the mass it was worked out for.
  static constexpr int kMaxWheels = 16;
  float sprungX[kMaxWheels] = {}, sprungZ[kMaxWheels] = {}, sprungShares[kMaxWheels] = {};
  int sprungCount = -1;
  float sprungMass = 0.0f;
  Vec3 com{0.0f};  // centre of mass in the object's local space
  uint32_t version = ~0u;
  int layer = -1;
  bool inWorld = false;
  bool dirty = true;
  bool queued = false;
  bool kinematicMove = false;  // kinematic target set for this step
  // Kinematic, asleep, with nothing riding on it: the step leaves it out until game code
  // writes its transform (watched), changes a layer or calls on its Rigidbody.
  bool resting = false;
  int stillSteps = 0;          // kinematic: steps in a row it has not moved
  Vec3 preVelocity{0.0f};
  Vec3 preAngular{0.0f};
  Vec3 lastPos{0.0f};  // kinematic: pose before the step
  Quat lastRot{1, 0, 0, 0};
  // Dynamic bodies are drawn between their last two step poses.
  PoseHistory history;
  DrawCorrection correction;
  bool corrected = false;  // the transform points at `correction`
};

struct JointSlot {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodySlot* a = nullptr;
  BodySlot* b = nullptr;
  bool dirty = true;
  float angleOffset = 0.0f;
};

/// One touching collider pair found in a step; a has the lower serial.
struct PairRecord {
  uint64_t keyA = 0, keyB = 0;
  Weak<Collider> a, b;
  bool trigger = false;
  int count = 0;
  ContactPoint points[Collision::kMaxContacts];  // normals point from b to a
  Vec3 impulse{0.0f};                            // on a
  Vec3 velA{0.0f}, velB{0.0f};
};

}  // namespace zn::detail

namespace zn::detail {

/// Ray callback that keeps the closest hit passing our layer mask and trigger rule.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay() : ClosestRayResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)) {}
  void Reset(const btVector3& from, const btVector3& to, LayerMask mask, bool triggers,
             const btCollisionObject* ignore) {
    m_rayFromWorld = from;
    m_rayToWorld = to;
    m_closestHitFraction = 1.0f;
    m_collisionObject = nullptr;
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = static_cast<int>(mask);
    hitTriggers = triggers;
    ignoreObject = ignore;
    part = -1;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
  bool hitTriggers = true;
  const btCollisionObject* ignoreObject = nullptr;
  int part = -1;
};

/// A body's or a body's trigger's bounds as the broadphase holds them (without the slack the
/// broadphase's trees add), for queries that only look at what moves.
struct MovingEntry {
  btDbvtVolume volume;
  btDbvtProxy* proxy = nullptr;
};

/// Bullet's broadphase, counting objects joining and leaving, and keeping the bounds of the
/// objects in `tracked` (each one's user index is its place there) up to date as they move.
struct CountedBroadphase : btDbvtBroadphase {
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void resetPool(btDispatcher* dispatcher) override;
  uint64_t members = 0;  // objects joining or leaving so far
  std::vector<MovingEntry> tracked;
  bool trackedMoved = false;  // bounds in `tracked` changed since it was last sorted
};

/// Broadphase pair filter: our layer group/mask both ways, and never two static objects (a
/// city of static colliders would otherwise keep every touching pair of them in the pair
/// cache and run the narrow phase on it each step).
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// Bullet's island bookkeeping over the dynamic bodies only. Bullet tags every collision object
/// each step; a static keeps the tags it got once, so after a full pass (whenever objects join
/// or leave the world) only the bodies are visited, in the world's own order as Bullet would.
struct BodyIslands : btSimulationIslandManager {
  explicit BodyIslands(const std::vector<BodySlot*>& bodies) : bodies(bodies) {}
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;
  const std::vector<BodySlot*>& bodies;  // the step's (a resting one is kinematic)
  std::vector<int> order;  // world array indices of this step's dynamic bodies, ascending
  bool full = true;        // the next step tags every object
  bool fullPass = false;   // this step does
};

/// Bullet's world with its per-step passes over every collision object cut down to the bodies:
/// a city holds thousands of sleeping statics whose bounds only change when game code moves
/// them (the step's SyncIn refreshes those), none of them kinematic, all of them out of islands.
struct SteppedWorld : btDiscreteDynamicsWorld {
  SteppedWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
               btCollisionConfiguration* c, const std::vector<BodySlot*>& bodies);
  void updateAabbs() override;
  void saveKinematicState(btScalar dt) override;
  // Joining or leaving the world re-tags every object at the next step.
  void addCollisionObject(btCollisionObject* o, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* o) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  // The step's bodies: a resting one is asleep and kinematic, which these passes skip anyway.
  const std::vector<BodySlot*>& bodies;
  BodyIslands* islands = nullptr;
};

struct WorldImpl {
  explicit WorldImpl(PhysicsWorld& world);
  ~WorldImpl();

  // --- membership ---
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  /// Structure of a body changed (mass, centre, kinematic, constraints, layer, ...).
  void BodyChanged(Rigidbody* rb);
  void AddWheel(WheelCollider* w);
  void RemoveWheel(WheelCollider* w);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  void JointChanged(Joint* j);
  /// Builds whatever changed since the last call.
  void Flush();
  /// Applies transforms moved by game code.
  void SyncIn(float dt);
  void Step(float dt);
  /// Sets each moving body's draw correction for the frame (`fraction` of a step past the last).
  void PrepareDraw(float fraction);
  void DetachAll();
  /// Joins the colliders, bodies, wheels and joints enabled before the world existed.
  void AdoptExisting();
  void GravityChanged();
  void MatrixChanged();

  // --- queries ---
  bool Raycast(Vec3 origin, Vec3 dir, float maxDist, RaycastHit& hit, LayerMask mask,
               bool triggers, const btCollisionObject* ignore = nullptr);
  int RaycastAll(Vec3 origin, Vec3 dir, float maxDist, RaycastHit* hits, int capacity,
                 LayerMask mask, bool triggers);
  bool SphereCast(Vec3 origin, float radius, Vec3 dir, float maxDist, RaycastHit& hit,
                  LayerMask mask, bool triggers);
  int SphereCastAll(Vec3 origin, float radius, Vec3 dir, float maxDist, RaycastHit* hits,
                    int capacity, LayerMask mask, bool triggers, bool skipStatics = false,
                    const btCollisionObject* ignore = nullptr);
  int OverlapSphere(Vec3 centre, float radius, Collider** out, int capacity, LayerMask mask,
                    bool triggers, bool skipStatics = false, const btCollisionObject* ignore = nullptr);

  ColliderSlot* Resolve(const btCollisionObject* o, int childIndex) const;
  void FillHit(ColliderSlot* s, RaycastHit& hit) const;
  void FillHitFromCollider(Collider* c, Vec3 point, RaycastHit& hit) const;
  void ApplyFilter(BodySlot& b);
  void ApplyFilter(ColliderSlot& c);
  bool Visible(const btCollisionObject* o, LayerMask mask, bool triggers) const;

  PhysicsWorld& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  CountedBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::vector<std::unique_ptr<BodySlot>> bodies;  // parents before children
  // The bodies in the world a step visits, in `bodies` order: all but the resting ones. While
  // !steppedValid it may hold removed bodies; the next SyncIn starts it afresh from all.
  std::vector<BodySlot*> stepped;
  bool steppedValid = false;
  // Transform::transientWrites() when the resting bodies were last left out (their
  // transforms watched transiently since restingEpoch): while it stays, none of them moved.
  uint64_t seenRestingWrites = ~uint64_t{0};
  uint64_t restingEpoch = 0;
  SteppedWorld dynamics;
  PairFilter pairFilter;

  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  std::vector<OwnEntry> ownObjects;
  // Transform::watchedWrites() and GameObject::layerChanges() when ownObjects were last
  // checked: while both stay, no entry can have moved or changed layer.
  uint64_t seenWatchedWrites = ~uint64_t{0};
  uint64_t seenLayerChanges = ~uint64_t{0};
  uint64_t seenBodyLayers = ~uint64_t{0};  // layerChanges() when the bodies' layers were compared
  std::vector<WheelCollider*> wheels;
  std::vector<std::unique_ptr<JointSlot>> joints;
  std::vector<ColliderSlot*> dirtyColliders;
  std::vector<BodySlot*> dirtyBodies;
  std::vector<Collider*> scratchColliders;
  bool jointsDirty = false;
  bool wheelsDirty = false;
  bool bodiesUnsorted = false;
  bool pending = false;  // something waits for Flush
  // FindOwnerBody's last answer; valid within one pass of Flush (no body joins or leaves then).
  GameObject* ownerMemoObject = nullptr;
  BodySlot* ownerMemoBody = nullptr;
  uint64_t nextSerial = 1;

  // contacts
  std::vector<PairRecord> pairs, prevPairs;
  std::vector<PairRecord> foundPairs;  // this step's, before sorting and merging
  std::vector<uint32_t> pairOrder;
  struct Event {
    int kind;  // 0 enter, 1 stay, 2 exit
    bool fromPrev;
    int index;
  };
  std::vector<Event> events;

  // queries
  // What a query that skips the statics looks at: the bodies and their triggers
  // (broadphase.tracked), sorted along x. A few hundred of these stand among thousands of
  // statics in the broadphase's trees.
  std::vector<uint32_t> movingOrder;  // places in broadphase.tracked by lower x (then place)
  float movingWidest = 0.0f;           // the widest entry along x, and some
  uint64_t movingMembers = ~uint64_t{0};
  /// Places in broadphase.tracked of the entries that may reach into [lo, hi] along x, in the
  /// order of their lower x.
  std::span<const uint32_t> MovingAlong(float lo, float hi);
  /// The leaves of the broadphase's two trees whose bounds meet `bounds`, in the order
  /// Bullet's own walks meet them: a few rays close together then test only these.
  void GatherLeaves(const btDbvtVolume& bounds, std::vector<const btDbvtNode*>& out);
  /// Bullet's ray test over gathered leaves: the same bounds test and order, the same callback
  /// calls, for a ray within the bounds they were gathered with.
  void RayTestAmong(const std::vector<const btDbvtNode*>& leaves, const btVector3& from,
                    const btVector3& to, btCollisionWorld::RayResultCallback& cb) const;
  std::vector<const btDbvtNode*> walkStack;
  std::vector<const btDbvtNode*> wheelLeaves;
  ClosestRay closestRay;
  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;

  void BuildShape(ColliderSlot& s);
  void ResolveOwner(ColliderSlot& s);
  void DetachFromBody(ColliderSlot& s);
  void RebuildBody(BodySlot& b);
  void RemoveOwnObject(ColliderSlot& s);
  void PlaceOwnObject(ColliderSlot& s);
  void SortBodies();
  void BuildJoint(JointSlot& j);
  void DestroyJoint(JointSlot& j);
  void SyncOut(float dt);
  /// Every body in the world steps again (none resting) from the next SyncIn on.
  void WakeResting() { steppedValid = false; }
  /// Game code is about to change this body: a resting one steps again.
  void Touch(const BodySlot& b) {
    if (b.resting) WakeResting();
  }
  void RestartStepped();
  void UpdateWheels(float dt);
  void CollectPairs();
  /// The record of a touching collider pair among foundPairs[start..], added when new;
  /// nullptr for pairs that report nothing. swap: c0 is the record's b side.
  PairRecord* PairFor(ColliderSlot* c0, ColliderSlot* c1, size_t start, bool& swap);
  void Dispatch();
  void QueueCollider(ColliderSlot& s);
  void QueueBody(BodySlot& b);
  BodySlot* FindOwnerBody(Collider* c);
  void PoseOf(ColliderSlot& s, Vec3& pos, Quat& rot) const;
};

/// Helpers shared by the world's .cpp files.
Vec3 BodyPosition(const BodySlot& b);
Quat BodyRotation(const BodySlot& b);
inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace zn::detail
