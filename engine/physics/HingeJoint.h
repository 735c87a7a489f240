#pragma once
#include "engine/physics/Joint.h"

namespace zn {

/// A hinge about axis() with optional angle limits (degrees), for knees and elbows.
class HingeJoint : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  float minLimit() const { return min_; }
  float maxLimit() const { return max_; }
  /// Limits within ±180, min ≤ max.
  void SetLimits(float minDegrees, float maxDegrees);
  void DisableLimits();
  /// Current hinge angle in degrees (0 at build time).
  float angle() const;

 private:
  bool useLimits_ = false;
  float min_ = 0.0f;
  float max_ = 0.0f;
};

}  // namespace zn
