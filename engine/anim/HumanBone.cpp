/*
 * Answers questions about humanoid bones from one constant table: name, mask group and rig parent.
 * Lookups by bone index the table directly, after a range check, while the lookup by name scans
 * it. Bad input yields an empty name, kGroupOther or HumanBone::Count, not an error.
 */
#include "engine/anim/HumanBone.h"

namespace zn {
namespace {

struct BoneInfo {
  std::string_view name;
  BoneGroup group;
  HumanBone parent;
};

// Row order must follow the HumanBone enum, because the enum value is the index. Parents stand
// before their children, and the hips have Count as parent.
constexpr BoneInfo kBones[kHumanBoneCount] = {
    {"Hips", kGroupBody, HumanBone::Count},
    {"Spine", kGroupBody, HumanBone::Hips},
    {"Chest", kGroupBody, HumanBone::Spine},
    {"Neck", kGroupHead, HumanBone::Chest},
    {"Head", kGroupHead, HumanBone::Neck},
    {"LeftShoulder", kGroupLeftArm, HumanBone::Chest},
    {"LeftUpperArm", kGroupLeftArm, HumanBone::LeftShoulder},
    {"LeftLowerArm", kGroupLeftArm, HumanBone::LeftUpperArm},
    {"LeftHand", kGroupLeftArm, HumanBone::LeftLowerArm},
    {"RightShoulder", kGroupRightArm, HumanBone::Chest},
    {"RightUpperArm", kGroupRightArm, HumanBone::RightShoulder},
    {"RightLowerArm", kGroupRightArm, HumanBone::RightUpperArm},
    {"RightHand", kGroupRightArm, HumanBone::RightLowerArm},
    {"LeftUpperLeg", kGroupLeftLeg, HumanBone::Hips},
    {"LeftLowerLeg", kGroupLeftLeg, HumanBone::LeftUpperLeg},
    {"LeftFoot", kGroupLeftLeg, HumanBone::LeftLowerLeg},
    {"RightUpperLeg", kGroupRightLeg, HumanBone::Hips},
    {"RightLowerLeg", kGroupRightLeg, HumanBone::RightUpperLeg},
    {"RightFoot", kGroupRightLeg, HumanBone::RightLowerLeg},
};

// Count itself fails the test, so the "no bone" value can be passed to the lookups.
bool Valid(HumanBone b) { return static_cast<int>(b) >= 0 && static_cast<int>(b) < kHumanBoneCount; }

}  // namespace

std::string_view HumanBoneName(HumanBone bone) {
  return Valid(bone) ? kBones[static_cast<int>(bone)].name : std::string_view{};
}

// Matches the exact spelling, including case.
HumanBone HumanBoneFromName(std::string_view name) {
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (kBones[i].name == name) return static_cast<HumanBone>(i);
  return HumanBone::Count;
}

BoneGroup HumanBoneGroup(HumanBone bone) {
  return Valid(bone) ? kBones[static_cast<int>(bone)].group : kGroupOther;
}

// Climbing from parent to parent ends at Count, which also returns Count for itself.
HumanBone HumanBoneParent(HumanBone bone) {
  return Valid(bone) ? kBones[static_cast<int>(bone)].parent : HumanBone::Count;
}

}  // namespace zn
