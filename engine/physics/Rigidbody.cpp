/*
 * Keeps a body's settings in plain fields and carries them to a Bullet body while one exists.
 * Velocity changes and impulses reach the live body at once, continuous forces and kinematic move
 * targets wait in fields for the next step, and settings such as mass or constraints are reported
 * through BodyChanged. Without a live body the velocity getters return the stored values. OnEnable
 * joins the scene's PhysicsWorld and OnDisable leaves it; the destructor covers a body that is
 * still joined.
 */
#include "engine/physics/Rigidbody.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace zn {

using detail::ToBt;
using detail::ToVec;

namespace {
// Null both without a slot and with a slot that holds no Bullet body, so callers need a single
// check.
btRigidBody* Live(detail::BodySlot* s) { return s ? s->body.get() : nullptr; }
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (world_) world_->impl_->RemoveBody(this);
}

// Returns true when the caller must give up. The flag is shared by all kinds of value: a NaN force
// sent every step logs once, and the next finite value of any kind arms the message again.
bool Rigidbody::RefuseNonFinite(Vec3 v, const char* what) {
  if (detail::Finite(v)) {
    warnedNonFinite_ = false;
    return false;
  }
  if (!warnedNonFinite_)
    LogError("physics: refused a non-finite " + std::string(what) + " for " + gameObject().name());
  warnedNonFinite_ = true;
  return true;
}

void Rigidbody::Touch() {
  if (slot_ && world_) world_->impl_->Touch(*slot_);
}

void Rigidbody::MarkDirty() {
  if (world_) world_->impl_->BodyChanged(this);
}

void Rigidbody::SetMass(float kg) {
  // The negated comparison also catches NaN; an unchanged mass is dropped to spare the world an
  // update.
  if (!(kg > 0.0f) || !std::isfinite(kg) || kg == mass_) return;
  mass_ = kg;
  MarkDirty();
}

Vec3 Rigidbody::velocity() const {
  if (auto* b = Live(slot_)) return ToVec(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (RefuseNonFinite(v, "velocity")) return;
  velocity_ = v;
  Touch();
  if (auto* b = Live(slot_)) {
    b->setLinearVelocity(ToBt(v));
    // A zero velocity does not activate the body, so holding something still does not keep it
    // awake.
    if (v != Vec3(0.0f)) b->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (auto* b = Live(slot_)) return ToVec(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (RefuseNonFinite(w, "angular velocity")) return;
  angularVelocity_ = w;
  Touch();
  if (auto* b = Live(slot_)) {
    b->setAngularVelocity(ToBt(w));
    if (w != Vec3(0.0f)) b->activate(true);
  }
}

void Rigidbody::SetDrag(float d) {
  if (std::isfinite(d)) drag_ = std::max(0.0f, d);
}

void Rigidbody::SetAngularDrag(float d) {
  if (std::isfinite(d)) angularDrag_ = std::max(0.0f, d);
}

// The slot holds the centre in use, which may come from the colliders; the field holds the one set
// by hand.
Vec3 Rigidbody::centerOfMass() const { return slot_ ? slot_->com : centerOfMass_; }

void Rigidbody::SetCenterOfMass(Vec3 local) {
  if (RefuseNonFinite(local, "centre of mass")) return;
  // Equality alone is not enough: setting (0, 0, 0) on a new body matches the field but must still
  // replace the computed centre.
  if (explicitCenter_ && local == centerOfMass_) return;
  centerOfMass_ = local;
  explicitCenter_ = true;
  MarkDirty();
}

void Rigidbody::ResetCenterOfMass() {
  if (!explicitCenter_) return;
  explicitCenter_ = false;
  MarkDirty();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  // Bullet places a rigid body's origin at its centre of mass, not at the object's pivot.
  if (auto* b = Live(slot_)) return ToVec(b->getWorldTransform().getOrigin());
  return transform().TransformPoint(centerOfMass_);
}

void Rigidbody::SetKinematic(bool k) {
  if (k == isKinematic_) return;
  isKinematic_ = k;
  MarkDirty();
}

void Rigidbody::SetUseGravity(bool g) {
  if (g == useGravity_) return;
  useGravity_ = g;
  MarkDirty();
}

void Rigidbody::SetDetectCollisions(bool d) {
  if (d == detectCollisions_) return;
  detectCollisions_ = d;
  MarkDirty();
}

void Rigidbody::SetConstraints(uint32_t bits) {
  // Drops unknown bits first, so that they cannot make equal constraints look different.
  bits &= RigidbodyConstraints::FreezeAll;
  if (bits == constraints_) return;
  constraints_ = bits;
  MarkDirty();
}

void Rigidbody::SetMaxAngularVelocity(float w) {
  if (std::isfinite(w)) maxAngularVelocity_ = std::max(0.0f, w);
}

// Force and Acceleration add up until the next step, while the other two modes go through
// SetVelocity at once. With a mass of 2 kg, an acceleration of 10 gathers 20 N and an impulse of
// 10 adds 5 m/s.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (RefuseNonFinite(force, "force")) return;
  if (isKinematic_) return;
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    case ForceMode::Acceleration: pendingForce_ += force * mass_; break;
    case ForceMode::Impulse: SetVelocity(velocity() + force / mass_); return;
    case ForceMode::VelocityChange: SetVelocity(velocity() + force); return;
  }
  if (auto* b = Live(slot_)) b->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
  AddForce(transform().rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (RefuseNonFinite(force, "force") || RefuseNonFinite(worldPoint, "force position")) return;
  if (isKinematic_) return;
  // The lever arm starts at the centre of mass. A force (0, 0, 10) applied 2 m along x gives the
  // torque (0, −20, 0).
  Vec3 arm = worldPoint - worldCenterOfMass();
  AddForce(force, mode);
  AddTorque(glm::cross(arm, force), mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (RefuseNonFinite(torque, "torque")) return;
  if (isKinematic_) return;
  auto* b = Live(slot_);
  switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    case ForceMode::Acceleration:
      // The inertia is known to the Bullet body alone, so without one the request is dropped.
      if (b) {
        // Scale by the inertia so that the angular acceleration is what was asked.
        btVector3 inv = b->getInvInertiaDiagLocal();
        btMatrix3x3 basis = b->getWorldTransform().getBasis();
        // In Bullet a vector times a matrix multiplies by the transpose, which here turns the
        // world torque into body axes, where the inertia is diagonal.
        btVector3 local = ToBt(torque) * basis;
        // Dividing by the inverse inertia multiplies by the inertia: 3 rad/s² with an inverse of
        // 0.5 gives 6 N·m. An axis with a zero inverse cannot be turned and gets no torque.
        btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                         inv.z() > 0 ? local.z() / inv.z() : 0);
        pendingTorque_ += ToVec(basis * scaled);
      }
      break;
    case ForceMode::Impulse:
      if (b) {
        b->applyTorqueImpulse(ToBt(torque));
        b->activate(true);
      }
      return;
    case ForceMode::VelocityChange: SetAngularVelocity(angularVelocity() + torque); return;
  }
  if (b) b->activate(true);
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
  AddTorque(transform().rotation() * torque, mode);
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
  if (auto* b = Live(slot_))
    return ToVec(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getWorldTransform().getOrigin()));
  // Rigid motion: the linear velocity plus the spin crossed with the arm from the centre of mass.
  return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::MovePosition(Vec3 position) {
  if (RefuseNonFinite(position, "position")) return;
  // The deferred move needs a kinematic body with a slot; any other is teleported through its
  // transform.
  if (!isKinematic_ || !slot_) {
    transform().SetPosition(position);
    return;
  }
  Touch();
  movePosition_ = position;
  hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
  if (!IsFinite(rotation)) {
    // The refusal takes a Vec3, so a NaN vector stands in for the quaternion to share its log-once
    // rule.
    RefuseNonFinite(Vec3(NAN), "rotation");
    return;
  }
  if (!isKinematic_ || !slot_) {
    transform().SetRotation(rotation);
    return;
  }
  Touch();
  moveRotation_ = glm::normalize(rotation);
  hasMoveRotation_ = true;
}

bool Rigidbody::IsSleeping() const {
  auto* b = Live(slot_);
  // Kinematic bodies and bodies without a Bullet counterpart do not count as sleeping.
  return b && !isKinematic_ && !b->isActive();
}

void Rigidbody::Sleep() {
  Touch();
  if (auto* b = Live(slot_); b && !isKinematic_) {
    // The speeds are cleared first so that the body does not resume its old motion when woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  Touch();
  // A body stopped below the world floor stays stopped.
  if (auto* b = Live(slot_); b && !fellOut_) b->activate(true);
}

void Rigidbody::OnEnable() {
  if (world_) return;
  // Null when the scene has no physics yet; the body then stays unjoined and keeps its values in
  // its fields.
  world_ = scene().Service<PhysicsWorld>();
  if (world_) world_->impl_->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->impl_->RemoveBody(this);
  // Cleared so that a later OnRemove or the destructor does not remove the body again.
  world_ = nullptr;
}

void Rigidbody::OnRemove() { OnDisable(); }

}  // namespace zn
