/*
 * Holds the settings common to joints and registers the joint with the physics world while
 * enabled. Each accepted change goes through MarkDirty, which does nothing until OnEnable has
 * found a world.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace zn {

Joint::~Joint() {
  if (world_) world_->impl_->RemoveJoint(this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connected_ = body;
  MarkDirty();
}

void Joint::SetAnchor(Vec3 a) {
  if (!detail::Finite(a)) return;
  anchor_ = a;
  MarkDirty();
}

void Joint::SetAxis(Vec3 a) {
  // A near-zero axis has no direction and would normalize to garbage, so the old axis is kept.
  if (!detail::Finite(a) || glm::length(a) < 1e-6f) return;
  axis_ = glm::normalize(a);
  MarkDirty();
}

void Joint::SetEnableCollision(bool e) {
  enableCollision_ = e;
  MarkDirty();
}

void Joint::MarkDirty() {
  if (world_) world_->impl_->JointChanged(this);
}

void Joint::OnEnable() {
  // Keeps a repeated enable from adding the joint twice.
  if (world_) return;
  world_ = scene().Service<PhysicsWorld>();
  if (world_) world_->impl_->AddJoint(this);
}

void Joint::OnDisable() {
  if (world_) world_->impl_->RemoveJoint(this);
  world_ = nullptr;
}

void Joint::OnRemove() { OnDisable(); }

}  // namespace zn
