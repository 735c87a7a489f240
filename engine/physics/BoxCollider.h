#pragma once
#include "engine/physics/Collider.h"

namespace zn {

/// A box around center(), aligned with the object's axes.
class BoxCollider : public Collider {
 public:
  explicit BoxCollider(Vec3 size = Vec3(1.0f)) : size_(size) {}
  ColliderShape shape() const override { return ColliderShape::Box; }
  /// Full edge lengths in local metres (each > 0).
  Vec3 size() const { return size_; }
  void SetSize(Vec3 size);

 private:
  Vec3 size_;
};

}  // namespace zn
