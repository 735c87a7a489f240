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

ColliderSlot* SlotOf(const ObjectTag* t, int index) {
  if (t->own) return t->own;
  BodySlot* b = t->body;
  if (!b || b->parts.empty()) return nullptr;
  if (!b->compound) return b->parts[0];
  if (index < 0 || index >= static_cast<int>(b->parts.size())) return nullptr;
  return b->parts[static_cast<size_t>(index)];
}

bool KeyLess(const PairRecord& a, const PairRecord& b) {
  return a.keyA != b.keyA ? a.keyA < b.keyA : a.keyB < b.keyB;
}
bool SameKey(const PairRecord& a, const PairRecord& b) {
  return a.keyA == b.keyA && a.keyB == b.keyB;
}

// Refreshes the recorded versions of a body's parts after the body itself moved them.
void RefreshParts(BodySlot& b) {
  for (ColliderSlot* p : b.parts) p->version = p->collider->transform().version();
}
}  // namespace

ColliderSlot* WorldImpl::Resolve(const btCollisionObject* o, int childIndex) const {
  auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
  return tag ? SlotOf(tag, childIndex) : nullptr;
}

void WorldImpl::SyncIn(float dt) {
  bool stepping = dt > 0.0f;
  for (auto& bp : bodies) {
    BodySlot& b = *bp;
    if (!b.inWorld) continue;
    Rigidbody* rb = b.rb;
    Transform& t = rb->transform();
    btRigidBody& body = *b.body;
    if (rb->gameObject().layer() != b.layer) ApplyFilter(b);
    bool kinematic = rb->isKinematic();
    if (t.version() != b.version) {
      Vec3 p = t.position();
      Quat q = t.rotation();
      if (!Finite(p) || !IsFinite(q)) {
        rb->RefuseNonFinite(Vec3(NAN), "position");
        t.SetPositionAndRotation(BodyPosition(b), BodyRotation(b));
      } else if (!kinematic) {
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
        const Transform& pt = part->collider->transform();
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
  // Static colliders and triggers with their own collision objects.
  for (auto& cp : colliders) {
    ColliderSlot& s = *cp;
    if (!s.object) continue;
    const Transform& t = s.collider->transform();
    if (s.collider->gameObject().layer() != s.layer) {
      PlaceOwnObject(s);
      continue;
    }
    if (t.version() == s.version) continue;
    s.version = t.version();
    Vec3 pos;
    Quat rot;
    PoseOf(s, pos, rot);
    if (!Finite(pos) || !IsFinite(rot)) continue;
    s.object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
    dynamics.updateSingleAabb(s.object.get());
  }
  Flush();  // parts that moved on a single-shape body
}

void WorldImpl::SyncOut(float dt) {
  for (auto& bp : bodies) {
    BodySlot& b = *bp;
    if (!b.inWorld) continue;
    Rigidbody* rb = b.rb;
    btRigidBody& body = *b.body;
    Transform& t = rb->transform();
    if (rb->isKinematic()) {
      if (rb->hasMoveTarget_ || rb->hasMoveRotation_) {
        t.SetPositionAndRotation(b.lastPos, b.lastRot);
        b.version = t.version();
        RefreshParts(b);
      }
      rb->hasMoveTarget_ = rb->hasMoveRotation_ = false;
      continue;
    }
    rb->hasMoveTarget_ = rb->hasMoveRotation_ = false;
    if (!body.isActive()) continue;
    btVector3 lin = body.getLinearVelocity() * std::max(0.0f, 1.0f - rb->drag() * dt);
    btVector3 ang = body.getAngularVelocity() * std::max(0.0f, 1.0f - rb->angularDrag() * dt);
    float w = ang.length();
    if (w > rb->maxAngularVelocity() && w > 0.0f) ang *= rb->maxAngularVelocity() / w;
    Vec3 pos = BodyPosition(b);
    Quat rot = BodyRotation(b);
    if (!Finite(pos) || !IsFinite(rot) || !Finite(ToVec(lin)) || !Finite(ToVec(ang))) {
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
    RefreshParts(b);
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
  pairs.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    auto* t0 = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
    auto* t1 = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
    if (!t0 || !t1) continue;
    size_t start = pairs.size();
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > kTouch) continue;
      ColliderSlot* c0 = SlotOf(t0, p.m_index0);
      ColliderSlot* c1 = SlotOf(t1, p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (c0->body && c0->body == c1->body) continue;
      bool trig0 = c0->collider->isTrigger(), trig1 = c1->collider->isTrigger();
      if (trig0 && trig1) continue;
      if (!c0->body && !c1->body) continue;
      bool swap = c0->serial > c1->serial;
      ColliderSlot* a = swap ? c1 : c0;
      ColliderSlot* b = swap ? c0 : c1;
      PairRecord* rec = nullptr;
      for (size_t r = start; r < pairs.size(); ++r)
        if (pairs[r].keyA == a->serial && pairs[r].keyB == b->serial) rec = &pairs[r];
      if (!rec) {
        pairs.emplace_back();
        rec = &pairs.back();
        rec->keyA = a->serial;
        rec->keyB = b->serial;
        rec->a = a->collider;
        rec->b = b->collider;
        rec->trigger = trig0 || trig1;
        rec->velA = a->body ? a->body->preVelocity : Vec3(0.0f);
        rec->velB = b->body ? b->body->preVelocity : Vec3(0.0f);
      }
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
  std::sort(pairs.begin(), pairs.end(), KeyLess);
  // Merge the same pair found in several manifolds.
  size_t w = 0;
  for (size_t r = 0; r < pairs.size(); ++r) {
    if (w > 0 && SameKey(pairs[w - 1], pairs[r])) {
      PairRecord& dst = pairs[w - 1];
      dst.impulse += pairs[r].impulse;
      for (int k = 0; k < pairs[r].count && dst.count < Collision::kMaxContacts; ++k)
        dst.points[dst.count++] = pairs[r].points[k];
      continue;
    }
    if (w != r) pairs[w] = pairs[r];
    ++w;
  }
  pairs.resize(w);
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

template <class Fn>
void ToObject(GameObject& o, Fn&& fn) {
  const auto& comps = o.components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->isActiveAndEnabled()) fn(*c);
  }
}

// Calls fn on the collider's object and, when different, on its body's object.
template <class Fn>
void ToReceivers(Collider& col, Fn&& fn) {
  GameObject& own = col.gameObject();
  ToObject(own, fn);
  if (Rigidbody* rb = col.attachedRigidbody(); rb && &rb->gameObject() != &own)
    ToObject(rb->gameObject(), fn);
}

void Deliver(const PairRecord& rec, int kind) {
  if (!rec.a || !rec.b) return;
  for (int side = 0; side < 2; ++side) {
    Collider* self = side == 0 ? rec.a.get() : rec.b.get();
    Collider* other = side == 0 ? rec.b.get() : rec.a.get();
    // A handler may have disabled or removed either side since.
    if (!self || !other || (!self->attachedRigidbody() && !other->attachedRigidbody())) continue;
    if (!self->isActiveAndEnabled() && kind != 2) continue;
    if (rec.trigger) {
      ToReceivers(*self, [&](Component& c) {
        if (kind == 0) c.OnTriggerEnter(*other);
        else if (kind == 1) c.OnTriggerStay(*other);
        else c.OnTriggerExit(*other);
      });
    } else {
      Collision col;
      FillCollision(rec, side == 0, col);
      ToReceivers(*self, [&](Component& c) {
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
