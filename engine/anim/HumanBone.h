#pragma once
#include <cstdint>
#include <string_view>

namespace zn {

/// The bones of the humanoid rig. Each is a child object named HumanBoneName(bone).
enum class HumanBone : int {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  Count
};
inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::Count);

/// Bone groups an avatar mask lets through, combined with |.
enum BoneGroup : uint32_t {
  kGroupBody = 1u << 0,      ///< hips, spine, chest
  kGroupHead = 1u << 1,      ///< neck, head
  kGroupLeftArm = 1u << 2,   ///< shoulder to hand
  kGroupRightArm = 1u << 3,
  kGroupLeftLeg = 1u << 4,   ///< upper leg to foot
  kGroupRightLeg = 1u << 5,
  kGroupOther = 1u << 6,     ///< anything that is not a humanoid bone (props, panels)
  kGroupUpperBody = kGroupBody | kGroupHead | kGroupLeftArm | kGroupRightArm,
  kGroupArms = kGroupLeftArm | kGroupRightArm,
  kGroupAll = 0x7fu,
};

/// The object name of a bone ("Hips", "LeftUpperArm", ...).
std::string_view HumanBoneName(HumanBone bone);
/// The bone with that object name, or HumanBone::Count.
HumanBone HumanBoneFromName(std::string_view name);
/// The group a bone belongs to.
BoneGroup HumanBoneGroup(HumanBone bone);
/// The rig parent of a bone; Count for the hips.
HumanBone HumanBoneParent(HumanBone bone);

}  // namespace zn
