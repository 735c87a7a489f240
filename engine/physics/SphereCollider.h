#pragma once
#include "engine/physics/Collider.h"

namespace zn {

/// A sphere around center(); the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
  ColliderShape shape() const override { return ColliderShape::Sphere; }
  /// Local metres (> 0).
  float radius() const { return radius_; }
  void SetRadius(float r);

 private:
  float radius_;
};

}  // namespace zn
