/*
 * Ties a collision shape to the physics world for as long as its component is enabled. OnEnable
 * finds the world and registers, OnDisable unregisters, and in between the setters report changes
 * through MarkShapeDirty. Without a world they just store the value, to be used at the next
 * registration.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace zn {

namespace {
uint64_t gNextColliderSerial = 1;
}

Collider::Collider() : serial_(gNextColliderSerial++) {}

Collider::~Collider() {
  // Covers destruction while still registered; after OnDisable world_ is null and nothing is
  // removed twice.
  if (world_) world_->impl_->RemoveCollider(this);
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  MarkShapeDirty();
}

void Collider::SetMaterial(const PhysicMaterial& m) {
  material_ = m;
  MarkShapeDirty();
}

void Collider::SetCenter(Vec3 c) {
  if (c == center_) return;
  center_ = c;
  MarkShapeDirty();
}

void Collider::MarkShapeDirty() {
  if (world_) world_->impl_->ColliderChanged(this);
}

ColliderBounds Collider::bounds() const {
  if (!slot_ || !slot_->shape) return {};
  btTransform tr;
  if (slot_->object) {
    tr = slot_->object->getWorldTransform();
  } else if (slot_->body && slot_->body->body) {
    const btRigidBody& b = *slot_->body->body;
    // A part of a compound body has its own offset, so the body's transform is combined with the
    // child's.
    if (slot_->body->compound && slot_->childIndex >= 0 &&
        slot_->childIndex < slot_->body->compound->getNumChildShapes())
      tr = b.getWorldTransform() * slot_->body->compound->getChildTransform(slot_->childIndex);
    else
      tr = b.getWorldTransform();
  } else {
    return {};
  }
  btVector3 lo, hi;
  slot_->shape->getAabb(tr, lo, hi);
  Vec3 l = detail::ToVec(lo), h = detail::ToVec(hi);
  // Corners at 1 and 5 on an axis give centre 3 and half size 2.
  return ColliderBounds{(l + h) * 0.5f, (h - l) * 0.5f};
}

Rigidbody* Collider::attachedRigidbody() const {
  return slot_ && slot_->body ? slot_->body->rb : nullptr;
}

void Collider::OnEnable() {
  if (world_) return;
  world_ = scene().Service<PhysicsWorld>();
  if (world_) world_->impl_->AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->impl_->RemoveCollider(this);
  world_ = nullptr;
}

void Collider::OnRemove() { OnDisable(); }

}  // namespace zn
