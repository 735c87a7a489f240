// The physics step: transforms in, wheels, Bullet, transforms out, contacts and triggers.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace zn::detail {

namespace {
constexpr float kTouch = 0.01f;      // metres: closer than this counts as touching
constexpr float kWorldFloor = -100.0f;
constexpr int kStillSteps = 2;            // steps unmoved before a kinematic body sleeps

ColliderSlot* SlotOf(const ObjectTag* t, int index) {
  if (t->own) return t->own;
  BodySlot* b = t->body;
  if (!b || b->parts.empty()) return nullptr;
  if (!b->compound) return b->parts[0];
  if (index < 0 || index >= static_cast<int>(b->parts.size())) return nullptr;
  return b->parts[static_cast<size_t>(index)];
}

bool AnyOn(const GameObject& o, unsigned bit) {
  if (!(o.callbacksEver() & bit)) return false;  // most objects: without walking them
  for (const auto& c : o.components())
    if (c->callbacks() & bit) return true;
  return false;
}

// Whether a component on the collider's object or its body's object takes these callbacks.
bool Listened(const ColliderSlot& s, unsigned bit) {
  const GameObject& own = s.collider->gameObject();
  if (AnyOn(own, bit)) return true;
  return s.body && &s.body->rb->gameObject() != &own && AnyOn(s.body->rb->gameObject(), bit);
}

// Whether a contact's part index picks the collider (a body with a compound shape).
bool PartsByIndex(const ObjectTag* t) { return !t->own && t->body && t->body->compound; }

bool KeyLess(const PairRecord& a, const PairRecord& b) {
  return a.keyA != b.keyA ? a.keyA < b.keyA : a.keyB < b.keyB;
}
bool SameKey(const PairRecord& a, const PairRecord& b) {
  return a.keyA == b.keyA && a.keyB == b.keyB;
}

// Whether a rigid body sits above t: steps that move it move t too.
bool UnderBody(const Transform& t) {
  for (const Transform* p = t.parent(); p; p = p->parent())
    if (p->gameObject().GetComponent<Rigidbody>()) return true;
  return false;
}

// Refreshes the recorded versions of a body's parts after the body itself moved them.
void RefreshParts(BodySlot& b) {
  for (ColliderSlot* p : b.parts) p->version = p->transform->version();
}

}  // namespace

ColliderSlot* WorldImpl::Resolve(const btCollisionObject* o, int childIndex) const {
  auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
  return tag ? SlotOf(tag, childIndex) : nullptr;
}

void WorldImpl::RestartStepped() {
  // No body rests now: the watches of those that did end (one that wakes for good, say a
  // character that lay still for a while, would otherwise bring all back at each write).
  Transform::EndTransientWatches();
  restingEpoch = Transform::transientEpoch();
  stepped.clear();
  for (auto& bp : bodies) {
    bp->resting = false;
    if (bp->inWorld) stepped.push_back(bp.get());
  }
  steppedValid = true;
}

void WorldImpl::SyncIn(float dt) {
  bool stepping = dt > 0.0f;
  // Layers are compared only after a layer changed somewhere.
  const uint64_t bodyLayers = GameObject::layerChanges();
  const bool layersChanged = bodyLayers != seenBodyLayers;
  seenBodyLayers = bodyLayers;
  // Resting bodies are left out while nobody wrote their transforms or changed a layer: what
  // this pass does for them then is nothing.
  const uint64_t restingWrites = Transform::transientWrites();
  if (!steppedValid || restingWrites != seenRestingWrites || layersChanged ||
      Transform::transientEpoch() != restingEpoch)
    RestartStepped();
  seenRestingWrites = restingWrites;
  for (BodySlot* bp : stepped) {
    BodySlot& b = *bp;
    Rigidbody* rb = b.rb;
    Transform& t = *b.transform;
    btRigidBody& body = *b.body;
    if (layersChanged && b.object->layer() != b.layer) ApplyFilter(b);
    bool kinematic = rb->isKinematic();
    if (t.version() != b.version) {
      Vec3 p = t.position();
      Quat q = t.rotation();
      if (!Finite(p) || !IsFinite(q)) {
        rb->RefuseNonFinite(Vec3(NAN), "position");
        t.SetPositionAndRotation(BodyPosition(b), BodyRotation(b));
      } else if (!kinematic) {
        b.history.Written(p, q);
        btTransform tr(ToBt(q), ToBt(p + q * b.com));
        body.setWorldTransform(tr);
        body.setInterpolationWorldTransform(tr);
        if (rb->fellOut_) {
          rb->fellOut_ = false;
          body.forceActivationState(ACTIVE_TAG);
        }
        body.activate(true);
      }
      b.version = t.version();
      // Parts that moved against the body (not just with it) get their new place.
      for (ColliderSlot* part : b.parts) {
        const Transform& pt = *part->transform;
        if (pt.version() == part->version) continue;
        part->version = pt.version();
        Vec3 pos;
        Quat rot;
        PoseOf(*part, pos, rot);
        Quat inv = glm::inverse(q);
        Vec3 lp = inv * (pos - p);
        Quat lr = glm::normalize(inv * rot);
        if (glm::length(lp - part->localPos) < 1e-5f && std::fabs(glm::dot(lr, part->localRot)) > 0.999999f)
          continue;
        part->localPos = lp;
        part->localRot = lr;
        if (b.compound && part->childIndex >= 0)
          b.compound->updateChildTransform(part->childIndex,
                                           btTransform(ToBt(lr), ToBt(lp - b.com)), true);
        else
          QueueBody(b);
      }
    }
    if (!stepping) continue;
    if (kinematic) {
      Vec3 target = rb->hasMoveTarget_ ? rb->movePosition_ : t.position();
      Quat targetRot = rb->hasMoveRotation_ ? rb->moveRotation_ : t.rotation();
      // A kinematic body left where it is sleeps: the step then neither refreshes its bounds
      // nor works out its motion. Moving it wakes it.
      if (target == b.lastPos && targetRot == b.lastRot) {
        if (!body.isActive()) {
          rb->pendingForce_ = rb->pendingTorque_ = Vec3(0.0f);
          b.preVelocity = Vec3(0.0f);
          continue;
        }
        if (++b.stillSteps >= kStillSteps) {
          body.setLinearVelocity(btVector3(0, 0, 0));
          body.setAngularVelocity(btVector3(0, 0, 0));
          body.setInterpolationWorldTransform(body.getWorldTransform());
          body.forceActivationState(ISLAND_SLEEPING);
          rb->pendingForce_ = rb->pendingTorque_ = Vec3(0.0f);
          b.preVelocity = Vec3(0.0f);
          continue;
        }
      } else {
        b.stillSteps = 0;
        if (!body.isActive()) body.forceActivationState(DISABLE_DEACTIVATION);
      }
      Vec3 v = (target - b.lastPos) / dt;
      Quat dq = targetRot * glm::inverse(b.lastRot);
      if (dq.w < 0.0f) dq = -dq;
      float angle = 2.0f * std::acos(std::clamp(dq.w, -1.0f, 1.0f));
      Vec3 axis(dq.x, dq.y, dq.z);
      float s = glm::length(axis);
      Vec3 w = s > 1e-6f ? axis / s * (angle / dt) : Vec3(0.0f);
      btTransform tr(ToBt(targetRot), ToBt(target + targetRot * b.com));
      body.setInterpolationWorldTransform(body.getWorldTransform());
      body.setWorldTransform(tr);
      body.setLinearVelocity(ToBt(v));
      body.setAngularVelocity(ToBt(w));
      b.lastPos = target;
      b.lastRot = targetRot;
    } else {
      if (rb->pendingForce_ != Vec3(0.0f)) {
        body.applyCentralForce(ToBt(rb->pendingForce_));
        body.activate(true);
      }
      if (rb->pendingTorque_ != Vec3(0.0f)) {
        body.applyTorque(ToBt(rb->pendingTorque_));
        body.activate(true);
      }
    }
    rb->pendingForce_ = Vec3(0.0f);
    rb->pendingTorque_ = Vec3(0.0f);
    b.preVelocity = ToVec(body.getLinearVelocity());
  }
  // Colliders with their own collision objects: statics and triggers. A body's triggers
  // move with it and are checked every time; the rest (thousands of statics, watched) only
  // after a write to one of them or an ancestor, or a layer change anywhere.
  // PlaceOwnObject keeps an entry where it is, so the indices stay valid.
  auto checkEntry = [this](size_t i) {
    OwnEntry& e = ownObjects[i];
    if (e.object->layer() != e.layer) {
      PlaceOwnObject(*e.slot);
      return;
    }
    uint32_t version = e.object->transform().version();
    if (version == e.version) return;
    e.version = version;
    ColliderSlot& s = *e.slot;
    s.version = version;
    Vec3 pos;
    Quat rot;
    PoseOf(s, pos, rot);
    if (!Finite(pos) || !IsFinite(rot)) return;
    s.object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
    dynamics.updateSingleAabb(s.object.get());
  };
  const uint64_t writes = Transform::watchedWrites(), layers = GameObject::layerChanges();
  if (writes != seenWatchedWrites || layers != seenLayerChanges) {
    seenWatchedWrites = writes;
    seenLayerChanges = layers;
    constexpr size_t kAhead = 8;  // thousands of statics in a row: fetch the next ones early
    for (size_t i = 0; i < ownObjects.size(); ++i) {
      if (i + kAhead < ownObjects.size()) {
        const GameObject* next = ownObjects[i + kAhead].object;
        __builtin_prefetch(next);
        __builtin_prefetch(&next->transform());
      }
      checkEntry(i);
    }
  } else {
    for (BodySlot* bp : stepped)  // a resting body has no triggers
      for (ColliderSlot* trigger : bp->triggers)
        if (trigger->ownIndex >= 0) checkEntry(static_cast<size_t>(trigger->ownIndex));
  }
  Flush();  // parts that moved on a single-shape body
  if (!steppedValid) RestartStepped();  // the step itself passes over `stepped`
}

void WorldImpl::SyncOut(float dt) {
  size_t kept = 0;  // `stepped` without the bodies that come to rest
  for (size_t i = 0; i < stepped.size(); ++i) {
    BodySlot& b = *stepped[i];
    stepped[kept++] = &b;
    Rigidbody* rb = b.rb;
    btRigidBody& body = *b.body;
    Transform& t = *b.transform;
    if (rb->isKinematic()) {
      b.history = PoseHistory{};  // drawn as it stands; a body let go later starts afresh
      if (rb->hasMoveTarget_ || rb->hasMoveRotation_) {
        t.SetPositionAndRotation(b.lastPos, b.lastRot);
        b.version = t.version();
        RefreshParts(b);
      }
      rb->hasMoveTarget_ = rb->hasMoveRotation_ = false;
      // Asleep where it stands with nothing on it that the passes check, and no body above
      // it that steps could move: it rests.
      if (body.getActivationState() == ISLAND_SLEEPING && b.wheels.empty() && b.triggers.empty() &&
          !b.corrected && b.version == t.version() && t.position() == b.lastPos &&
          t.rotation() == b.lastRot && !UnderBody(t)) {
        b.resting = true;
        t.WatchTransient();
        --kept;
      }
      continue;
    }
    rb->hasMoveTarget_ = rb->hasMoveRotation_ = false;
    if (!body.isActive()) {
      b.history.Record(t.position(), t.rotation());
      continue;
    }
    btVector3 lin = body.getLinearVelocity() * std::max(0.0f, 1.0f - rb->drag() * dt);
    btVector3 ang = body.getAngularVelocity() * std::max(0.0f, 1.0f - rb->angularDrag() * dt);
    float w = ang.length();
    if (w > rb->maxAngularVelocity() && w > 0.0f) ang *= rb->maxAngularVelocity() / w;
    const btTransform& tr = body.getWorldTransform();
    Quat rot = glm::normalize(ToQuat(tr.getRotation()));
    Vec3 pos = ToVec(tr.getOrigin()) - rot * b.com;
    if (!Finite(pos) || !Finite(rot) || !Finite(ToVec(lin)) || !Finite(ToVec(ang))) {
      LogError("physics: the simulation of " + rb->gameObject().name() +
               " went non-finite; put back at its last pose");
      pos = t.position();
      rot = t.rotation();
      body.setWorldTransform(btTransform(ToBt(rot), ToBt(pos + rot * b.com)));
      lin = ang = btVector3(0, 0, 0);
    }
    body.setLinearVelocity(lin);
    body.setAngularVelocity(ang);
    if (pos.y < kWorldFloor && !rb->fellOut_) {
      LogWarning("physics: " + rb->gameObject().name() + " fell below the world (y " +
                 std::to_string(static_cast<int>(pos.y)) + "); stopped");
      rb->fellOut_ = true;
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_SIMULATION);
    }
    t.SetPositionAndRotation(pos, rot);
    b.version = t.version();
    b.history.Record(pos, rot);
    RefreshParts(b);
  }
  stepped.resize(kept);
}

void WorldImpl::PrepareDraw(float fraction) {
  for (auto& bp : bodies) {
    BodySlot& b = *bp;
    Transform& t = b.rb->transform();
    bool correct = false;
    if (b.inWorld && !b.rb->isKinematic() && b.history.started()) {
      const Vec3 p = t.position();
      const Quat q = t.rotation();
      if (t.version() != b.version) b.history.Written(p, q);  // moved by frame code since the step
      correct = b.history.Correction(fraction, p, q, b.correction);
    }
    if (correct || b.corrected) t.SetDrawCorrection(correct ? &b.correction : nullptr);
    b.corrected = correct;
  }
}

void WorldImpl::Step(float dt) {
  Flush();
  SyncIn(dt);
  UpdateWheels(dt);
  dynamics.stepSimulation(dt, 0, dt);
  SyncOut(dt);
  CollectPairs();
  Dispatch();
}

void WorldImpl::CollectPairs() {
  std::swap(prevPairs, pairs);
  foundPairs.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    auto* t0 = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
    auto* t1 = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
    if (!t0 || !t1) continue;
    // The points of a manifold mostly share one collider pair: resolve it once per change of
    // the part indices that matter (only compound bodies have parts by index).
    const bool byIndex0 = PartsByIndex(t0), byIndex1 = PartsByIndex(t1);
    const size_t start = foundPairs.size();
    int last0 = -2, last1 = -2;
    PairRecord* rec = nullptr;
    bool swap = false;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > kTouch) continue;
      int i0 = byIndex0 ? p.m_index0 : -1, i1 = byIndex1 ? p.m_index1 : -1;
      if (i0 != last0 || i1 != last1) {
        last0 = i0;
        last1 = i1;
        rec = PairFor(SlotOf(t0, p.m_index0), SlotOf(t1, p.m_index1), start, swap);
      }
      if (!rec) continue;
      Vec3 normal = ToVec(p.m_normalWorldOnB);  // from body 1 towards body 0
      if (swap) normal = -normal;
      rec->impulse += normal * p.getAppliedImpulse();
      if (rec->count < Collision::kMaxContacts) {
        ContactPoint& cp = rec->points[rec->count++];
        cp.point = (ToVec(p.getPositionWorldOnA()) + ToVec(p.getPositionWorldOnB())) * 0.5f;
        cp.normal = normal;
        cp.separation = p.getDistance();
      }
    }
  }
  // Stable order by key, the same pair from several manifolds merged into one record. The
  // records are large: sort their indices, then copy each once.
  pairOrder.clear();
  for (uint32_t r = 0; r < foundPairs.size(); ++r) pairOrder.push_back(r);
  std::sort(pairOrder.begin(), pairOrder.end(),
            [this](uint32_t x, uint32_t y) { return KeyLess(foundPairs[x], foundPairs[y]); });
  pairs.clear();
  for (uint32_t r : pairOrder) {
    const PairRecord& src = foundPairs[r];
    if (!pairs.empty() && SameKey(pairs.back(), src)) {
      PairRecord& dst = pairs.back();
      dst.impulse += src.impulse;
      for (int k = 0; k < src.count && dst.count < Collision::kMaxContacts; ++k)
        dst.points[dst.count++] = src.points[k];
      continue;
    }
    pairs.push_back(src);
  }
}

PairRecord* WorldImpl::PairFor(ColliderSlot* c0, ColliderSlot* c1, size_t start, bool& swap) {
  if (!c0 || !c1 || c0 == c1) return nullptr;
  if (c0->body && c0->body == c1->body) return nullptr;
  if (!c0->body && !c1->body) return nullptr;
  bool trig0 = c0->collider->isTrigger(), trig1 = c1->collider->isTrigger();
  if (trig0 && trig1) return nullptr;
  // A pair nobody listens to is not recorded: a listener that turns up later sees it begin.
  const unsigned bit = trig0 || trig1 ? kWantsTriggers : kWantsContacts;
  if (!Listened(*c0, bit) && !Listened(*c1, bit)) return nullptr;
  swap = c0->serial > c1->serial;
  ColliderSlot* a = swap ? c1 : c0;
  ColliderSlot* b = swap ? c0 : c1;
  for (size_t r = start; r < foundPairs.size(); ++r)
    if (foundPairs[r].keyA == a->serial && foundPairs[r].keyB == b->serial) return &foundPairs[r];
  PairRecord& rec = foundPairs.emplace_back();
  rec.keyA = a->serial;
  rec.keyB = b->serial;
  rec.a = a->collider;
  rec.b = b->collider;
  rec.trigger = trig0 || trig1;
  rec.velA = a->body ? a->body->preVelocity : Vec3(0.0f);
  rec.velB = b->body ? b->body->preVelocity : Vec3(0.0f);
  return &rec;
}

namespace {

void FillCollision(const PairRecord& rec, bool sideA, Collision& c) {
  Collider* self = sideA ? rec.a.get() : rec.b.get();
  Collider* other = sideA ? rec.b.get() : rec.a.get();
  c.thisCollider = self;
  c.collider = other;
  c.gameObject = &other->gameObject();
  c.rigidbody = other->attachedRigidbody();
  c.velocity = sideA ? rec.velB : rec.velA;
  c.relativeVelocity = sideA ? rec.velB - rec.velA : rec.velA - rec.velB;
  c.impulse = sideA ? rec.impulse : -rec.impulse;
  c.contactCount = rec.count;
  for (int k = 0; k < rec.count; ++k) {
    c.contacts[k] = rec.points[k];
    if (!sideA) c.contacts[k].normal = -c.contacts[k].normal;
  }
}

// Components on o whose class overrides a callback of `bit` (kWantsContacts, kWantsTriggers).
template <class Fn>
void ToObject(GameObject& o, unsigned bit, Fn&& fn) {
  const auto& comps = o.components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if ((c->callbacks() & bit) && c->isActiveAndEnabled()) fn(*c);
  }
}

// The collider's object and, when different, its body's object.
GameObject* BodyObjectOf(Collider& col) {
  Rigidbody* rb = col.attachedRigidbody();
  return rb && &rb->gameObject() != &col.gameObject() ? &rb->gameObject() : nullptr;
}

void Deliver(const PairRecord& rec, int kind) {
  const unsigned bit = rec.trigger ? kWantsTriggers : kWantsContacts;
  Collider* a = rec.a.get();
  Collider* b = rec.b.get();
  bool called = false;
  for (int side = 0; side < 2; ++side) {
    // A handler may have disabled or removed either side since.
    if (called) {
      a = rec.a.get();
      b = rec.b.get();
    }
    Collider* self = side == 0 ? a : b;
    Collider* other = side == 0 ? b : a;
    if (!self || !other) return;
    if (!self->isActiveAndEnabled() && kind != 2) continue;
    GameObject& own = self->gameObject();
    GameObject* bodyObject = BodyObjectOf(*self);
    // Most colliders have nobody listening: skip them before building anything.
    if (!AnyOn(own, bit) && !(bodyObject && AnyOn(*bodyObject, bit))) continue;
    if (!self->attachedRigidbody() && !other->attachedRigidbody()) continue;
    called = true;
    auto toReceivers = [&](auto&& fn) {
      ToObject(own, bit, fn);
      if (bodyObject) ToObject(*bodyObject, bit, fn);
    };
    if (rec.trigger) {
      toReceivers([&](Component& c) {
        if (kind == 0) c.OnTriggerEnter(*other);
        else if (kind == 1) c.OnTriggerStay(*other);
        else c.OnTriggerExit(*other);
      });
    } else {
      Collision col;
      FillCollision(rec, side == 0, col);
      toReceivers([&](Component& c) {
        if (kind == 0) c.OnContactEnter(col);
        else if (kind == 1) c.OnContactStay(col);
        else c.OnContactExit(col);
      });
    }
  }
}

}  // namespace

void WorldImpl::Dispatch() {
  events.clear();
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < prevPairs.size()) {
    if (j >= prevPairs.size() || (i < pairs.size() && KeyLess(pairs[i], prevPairs[j]))) {
      events.push_back({0, false, static_cast<int>(i++)});
    } else if (i >= pairs.size() || KeyLess(prevPairs[j], pairs[i])) {
      // Exits only for colliders still in the world; a disabled or removed one leaves quietly.
      const PairRecord& r = prevPairs[j];
      if (r.a && r.b && r.a->slot_ && r.b->slot_) events.push_back({2, true, static_cast<int>(j)});
      ++j;
    } else {
      events.push_back({1, false, static_cast<int>(i++)});
      ++j;
    }
  }
  for (const Event& e : events)
    Deliver(e.fromPrev ? prevPairs[static_cast<size_t>(e.index)] : pairs[static_cast<size_t>(e.index)],
            e.kind);
}

}  // namespace zn::detail
