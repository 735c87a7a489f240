#pragma once
#include "engine/core/Math.h"

namespace zn {

/// Axis-aligned box by its corners. An empty box has min > max.
struct Bounds {
  Vec3 min{1e30f};
  Vec3 max{-1e30f};
  bool empty() const { return min.x > max.x; }
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  void Encapsulate(Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Encapsulate(const Bounds& b) {
    if (b.empty()) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
  }
  /// The world box around this local box moved by `m` (all eight corners).
  Bounds Transformed(const Mat4& m) const;
};

}  // namespace zn
