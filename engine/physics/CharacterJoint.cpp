/*
 * Stores a ball joint's angle limits and marks the joint changed.
 */
#include "engine/physics/CharacterJoint.h"

#include <algorithm>

namespace zn {

void CharacterJoint::SetTwistLimits(float low, float high) {
  // Sorted, then clamped around zero: (30, 10) becomes 0 to 30.
  lowTwist_ = std::clamp(std::min(low, high), -180.0f, 0.0f);
  highTwist_ = std::clamp(std::max(low, high), 0.0f, 180.0f);
  MarkDirty();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
  swing1_ = std::clamp(swing1, 0.0f, 180.0f);
  swing2_ = std::clamp(swing2, 0.0f, 180.0f);
  MarkDirty();
}

}  // namespace zn
