#pragma once
#include "engine/physics/Collider.h"

namespace zn {

/// A capsule around center() along one local axis: 0 = X, 1 = Y (default), 2 = Z.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider(float radius = 0.5f, float height = 2.0f, int direction = 1)
      : radius_(radius), height_(height), direction_(direction) {}
  ColliderShape shape() const override { return ColliderShape::Capsule; }
  /// Local metres (> 0).
  float radius() const { return radius_; }
  void SetRadius(float r);
  /// Full height including both caps, local metres; below 2 × radius it is a sphere.
  float height() const { return height_; }
  void SetHeight(float h);
  /// Axis index 0–2.
  int direction() const { return direction_; }
  void SetDirection(int axis);

 private:
  float radius_;
  float height_;
  int direction_;
};

}  // namespace zn
