#pragma once
#include "engine/core/Math.h"

namespace zn {

/// A half-line in world space; direction is unit length.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0, 0, 1};
  /// The point `distance` metres along the ray.
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace zn
