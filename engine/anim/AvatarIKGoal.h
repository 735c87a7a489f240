#pragma once

namespace zn {

/// Ends of the limbs that IK can place.
enum class AvatarIKGoal : int { LeftFoot, RightFoot, LeftHand, RightHand, Count };
inline constexpr int kIKGoalCount = static_cast<int>(AvatarIKGoal::Count);

}  // namespace zn
