/*
 * Joins a wheel to the scene's physics world and leaves it again, and reports the contact and pose
 * from the stored wheel state.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace zn {

WheelCollider::~WheelCollider() {
  if (world_) world_->impl_->RemoveWheel(this);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  const Transform& t = transform();
  Quat bodyRot = body_ ? body_->transform().rotation() : t.rotation();
  Vec3 up = bodyRot * kUp;
  // The drop runs along the body's up axis, even if the wheel object is tilted against it.
  position = t.TransformPoint(center) - up * wheelDrop_;
  // Applied right to left: spin about the axle, then steering, then the body's rotation.
  rotation = bodyRot * AngleAxis(steerAngle, kUp) * AngleAxis(spin_ * kRad2Deg, kRight);
}

Rigidbody* WheelCollider::attachedRigidbody() const { return body_; }

void WheelCollider::OnEnable() {
  if (world_) return;
  world_ = scene().Service<PhysicsWorld>();
  if (world_) world_->impl_->AddWheel(this);
}

void WheelCollider::OnDisable() {
  if (world_) world_->impl_->RemoveWheel(this);
  world_ = nullptr;
  // Keeps GetGroundHit from returning an old contact while disabled.
  grounded_ = false;
}

void WheelCollider::OnRemove() { OnDisable(); }

}  // namespace zn
