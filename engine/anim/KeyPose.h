#pragma once
#include <array>
#include <cstdint>

#include "engine/anim/ClipBuilder.h"
#include "engine/anim/HumanBone.h"

namespace zn {

/// One whole-body key of a humanoid clip: Euler degrees per bone and a hips offset. Bones left
/// unset stay at rest; which bones a clip keys is chosen when the key is written.
struct KeyPose {
  std::array<Vec3, kHumanBoneCount> euler{};
  Vec3 hipsOffset{0.0f};

  KeyPose& Set(HumanBone bone, Vec3 degrees) {
    euler[static_cast<size_t>(bone)] = degrees;
    return *this;
  }
  KeyPose& Add(HumanBone bone, Vec3 degrees) {
    euler[static_cast<size_t>(bone)] += degrees;
    return *this;
  }
  Vec3 Get(HumanBone bone) const { return euler[static_cast<size_t>(bone)]; }
  /// Left and right swapped (yaw and roll change sign), for mirrored gait phases.
  KeyPose Mirrored() const;
  /// Writes this pose at `seconds` for the bones in `groups` (BoneGroup bits); the hips offset
  /// is keyed with the body group.
  void Write(ClipBuilder& clip, float seconds, uint32_t groups = kGroupAll) const;
};

/// Standing rest with the arms a little away from the body.
KeyPose StandPose();

}  // namespace zn
