#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace zn {

/// A seeded generator (xoshiro128**). One per scene, passed to whoever needs it.
/// Same seed and same calls give the same numbers on every machine.
class Random {
 public:
  explicit Random(uint64_t seed = 1);
  void Seed(uint64_t seed);
  /// Uniform integer in [lo, hi) — the upper bound is excluded; returns lo when hi <= lo.
  int Range(int lo, int hi);
  /// Uniform float in [lo, hi] — both ends included.
  float Range(float lo, float hi);
  /// Uniform float in [0, 1].
  float Value();
  /// Uniform point inside the unit sphere.
  Vec3 InsideUnitSphere();
  /// Uniform point inside the unit circle.
  Vec2 InsideUnitCircle();
  /// Uniform unit vector.
  Vec3 OnUnitSphere();
  uint32_t NextU32();

 private:
  uint32_t s_[4];
};

}  // namespace zn
