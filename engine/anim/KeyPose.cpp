/*
 * Mirrors whole-body poses, writes them into clips as keys, and supplies the standing pose that
 * other poses start from. A pose holds a value for every bone, and the group mask applied on
 * writing decides which of them reach the clip.
 */
#include "engine/anim/KeyPose.h"

namespace zn {
namespace {

// Bones on the centre line map to themselves. Applying the swap twice gives the first bone back.
HumanBone MirrorBone(HumanBone b) {
  using B = HumanBone;
  switch (b) {
    case B::LeftShoulder: return B::RightShoulder;
    case B::LeftUpperArm: return B::RightUpperArm;
    case B::LeftLowerArm: return B::RightLowerArm;
    case B::LeftHand: return B::RightHand;
    case B::RightShoulder: return B::LeftShoulder;
    case B::RightUpperArm: return B::LeftUpperArm;
    case B::RightLowerArm: return B::LeftLowerArm;
    case B::RightHand: return B::LeftHand;
    case B::LeftUpperLeg: return B::RightUpperLeg;
    case B::LeftLowerLeg: return B::RightLowerLeg;
    case B::LeftFoot: return B::RightFoot;
    case B::RightUpperLeg: return B::LeftUpperLeg;
    case B::RightLowerLeg: return B::LeftLowerLeg;
    case B::RightFoot: return B::LeftFoot;
    default: return b;
  }
}

}  // namespace

KeyPose KeyPose::Mirrored() const {
  KeyPose m;
  m.hipsOffset = Vec3(-hipsOffset.x, hipsOffset.y, hipsOffset.z);
  for (int i = 0; i < kHumanBoneCount; ++i) {
    HumanBone b = static_cast<HumanBone>(i);
    Vec3 e = euler[static_cast<size_t>(i)];
    // A reflection across the body's middle plane keeps pitch. A left arm at roll -6 becomes a
    // right arm at roll 6, so StandPose is its own mirror.
    m.Set(MirrorBone(b), Vec3(e.x, -e.y, -e.z));
  }
  return m;
}

void KeyPose::Write(ClipBuilder& clip, float seconds, uint32_t groups) const {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    HumanBone b = static_cast<HumanBone>(i);
    // A bone outside the groups gets no key at all, which differs from keying it at zero.
    if (HumanBoneGroup(b) & groups) clip.Rot(b, seconds, euler[static_cast<size_t>(i)]);
  }
  if (groups & kGroupBody) clip.Offset(HumanBone::Hips, seconds, hipsOffset);
}

KeyPose StandPose() {
  KeyPose p;
  p.Set(HumanBone::LeftUpperArm, Vec3(0, 0, -6)).Set(HumanBone::RightUpperArm, Vec3(0, 0, 6));
  p.Set(HumanBone::LeftLowerArm, Vec3(-8, 0, 0)).Set(HumanBone::RightLowerArm, Vec3(-8, 0, 0));
  return p;
}

}  // namespace zn
