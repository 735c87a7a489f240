#pragma once
#include <cmath>

#include "engine/core/Math.h"
#include "engine/nav/NavBuildInput.h"
#include "engine/nav/NavBuildSettings.h"

namespace zn::navtest {

// A 60 m × 60 m ground (two 38.4 m tiles each way) with one 10 m × 10 m building of 8 m
// in the middle and a 6 m × 6 m pond in the north-east corner.
inline constexpr float kHalfGround = 30.0f;
inline constexpr float kHalfBuilding = 5.0f;
inline constexpr float kBuildingHeight = 8.0f;
inline const Vec3 kPondCentre{20.0f, 0.0f, 20.0f};
inline constexpr float kHalfPond = 3.0f;

inline NavBuildInput TestInput() {
  NavBuildInput in;
  in.AddGround(0.0f, 0.0f, 2 * kHalfGround, 2 * kHalfGround);
  in.AddBuilding({0.0f, kBuildingHeight * 0.5f, 0.0f},
                 {2 * kHalfBuilding, kBuildingHeight, 2 * kHalfBuilding});
  in.MarkBox(kPondCentre, {2 * kHalfPond, 1.0f, 2 * kHalfPond}, kIdentity, kNavAreaNotWalkable);
  return in;
}

inline NavBuildSettings TestSettings() { return NavBuildSettings{}; }

inline bool InsideSquare(Vec3 p, Vec3 centre, float half) {
  return std::fabs(p.x - centre.x) < half && std::fabs(p.z - centre.z) < half;
}

inline bool InBuilding(Vec3 p) { return InsideSquare(p, Vec3(0.0f), kHalfBuilding); }

// True when the segment a–b passes through the square (XZ), sampled every 5 cm.
inline bool SegmentCrossesSquare(Vec3 a, Vec3 b, Vec3 centre, float half) {
  const int steps = 1 + static_cast<int>(Distance(a, b) / 0.05f);
  for (int i = 0; i <= steps; ++i)
    if (InsideSquare(a + (b - a) * (static_cast<float>(i) / steps), centre, half)) return true;
  return false;
}

}  // namespace zn::navtest
