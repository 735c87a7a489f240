// Cone-twist and hinge constraints for the joint components.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace zn::detail {

// The `joints` list owns the slot and the joint keeps a plain pointer to it, so adding twice does
// nothing. The constraint is left to Flush, which builds joints after the bodies.
void WorldImpl::AddJoint(Joint* j) {
  if (j->slot_) return;
  auto slot = std::make_unique<JointSlot>();
  slot->joint = j;
  j->slot_ = slot.get();
  joints.push_back(std::move(slot));
  jointsDirty = true;
  pending = true;
}

// The constraint leaves the dynamics world before erase_if frees the slot that owns it.
void WorldImpl::RemoveJoint(Joint* j) {
  JointSlot* s = j->slot_;
  if (!s) return;
  DestroyJoint(*s);
  j->slot_ = nullptr;
  std::erase_if(joints, [s](const std::unique_ptr<JointSlot>& p) { return p.get() == s; });
}

void WorldImpl::JointChanged(Joint* j) {
  if (!j->slot_) return;
  j->slot_->dirty = true;
  jointsDirty = true;
  pending = true;
}

// Bullet holds only a plain pointer to the constraint, so it is removed there before being freed.
// Calling this on an unbuilt slot does no harm.
void WorldImpl::DestroyJoint(JointSlot& j) {
  if (j.constraint) dynamics.removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
}

void WorldImpl::BuildJoint(JointSlot& js) {
  DestroyJoint(js);
  Joint* j = js.joint;
  Rigidbody* ra = j->gameObject().GetComponent<Rigidbody>();
  BodySlot* a = ra ? ra->slot_ : nullptr;
  Rigidbody* rbB = j->connectedBody();
  BodySlot* b = rbB ? rbB->slot_ : nullptr;
  // Returning here leaves `dirty` set, since it is cleared just below. A null connected body is
  // fine: the joint then ties body A to the world.
  if (!a || !a->inWorld || (rbB && (!b || !b->inWorld)) || a == b) return;  // retried later
  js.dirty = false;

  const Transform& t = j->transform();
  // Bullet's body origin is the centre of mass, so the anchor is stored relative to that and not
  // to the object's position.
  btTransform worldA = a->body->getWorldTransform();
  Vec3 anchorWorld = t.TransformPoint(j->anchor());
  Vec3 axisWorld = glm::normalize(t.rotation() * j->axis());
  Quat invA = glm::inverse(ToQuat(worldA.getRotation()));
  Vec3 anchorA = invA * (anchorWorld - ToVec(worldA.getOrigin()));
  Vec3 axisA = invA * axisWorld;

  btTypedConstraint* c = nullptr;
  if (auto* cj = dynamic_cast<CharacterJoint*>(j)) {
    // Bullet twists about the frame's X axis and its twist range is symmetric: centre it.
    float mid = 0.5f * (cj->lowTwistLimit() + cj->highTwistLimit());
    // Limits of -20 and 70 give mid 25 and span 45: the frame is turned by 25 and twists 45 either
    // way.
    float span = 0.5f * (cj->highTwistLimit() - cj->lowTwistLimit());
    Quat frameRot = FromToRotation(kRight, axisA) * AngleAxis(mid, kRight);
    btTransform frameA(ToBt(frameRot), ToBt(anchorA));
    btConeTwistConstraint* cone;
    if (b) {
      // The same world frame seen from body B, so the joint starts without error in the current
      // pose.
      btTransform frameB = b->body->getWorldTransform().inverse() * worldA * frameA;
      cone = new btConeTwistConstraint(*a->body, *b->body, frameA, frameB);
    } else {
      cone = new btConeTwistConstraint(*a->body, frameA);
    }
    // Each limit is at least one degree, so a span of 0 still allows one degree either way.
    cone->setLimit(std::max(cj->swing1Limit(), 1.0f) * kDeg2Rad,
                   std::max(cj->swing2Limit(), 1.0f) * kDeg2Rad, std::max(span, 1.0f) * kDeg2Rad);
    c = cone;
  } else if (auto* hj = dynamic_cast<HingeJoint*>(j)) {
    // Bullet's hinge turns about its frame's Z axis.
    Quat frameRot = FromToRotation(kForward, axisA);
    btTransform frameA(ToBt(frameRot), ToBt(anchorA));
    btHingeConstraint* hinge;
    if (b) {
      btTransform frameB = b->body->getWorldTransform().inverse() * worldA * frameA;
      hinge = new btHingeConstraint(*a->body, *b->body, frameA, frameB);
    } else {
      hinge = new btHingeConstraint(*a->body, frameA);
    }
    if (hj->useLimits())
      hinge->setLimit(hj->minLimit() * kDeg2Rad, hj->maxLimit() * kDeg2Rad);
    c = hinge;
  }
  if (!c) return;
  js.constraint.reset(c);
  js.a = a;
  js.b = b;
  // The second argument turns off collisions between the two linked bodies.
  dynamics.addConstraint(c, !j->enableCollision());
}

}  // namespace zn::detail
