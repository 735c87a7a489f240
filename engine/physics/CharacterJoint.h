#pragma once
#include "engine/physics/Joint.h"

namespace zn {

/// A ball joint with a twist range about axis() and a swing cone, for rag-doll limbs.
/// Angles in degrees.
class CharacterJoint : public Joint {
 public:
  /// Twist about axis(), low ≤ 0 ≤ high, within ±180.
  float lowTwistLimit() const { return lowTwist_; }
  float highTwistLimit() const { return highTwist_; }
  void SetTwistLimits(float low, float high);
  /// Swing cone half angles around the two axes perpendicular to axis(), 0–180.
  float swing1Limit() const { return swing1_; }
  float swing2Limit() const { return swing2_; }
  void SetSwingLimits(float swing1, float swing2);

 private:
  float lowTwist_ = -20.0f;
  float highTwist_ = 70.0f;
  float swing1_ = 40.0f;
  float swing2_ = 40.0f;
};

}  // namespace zn
