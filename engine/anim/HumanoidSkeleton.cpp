/*
 * Creates the bone objects of a rig from the trunk outwards, placing each by an offset from its
 * parent taken from the proportions. Only positions are set, and the returned struct points at
 * objects created through the scene.
 */
#include "engine/anim/HumanoidSkeleton.h"

#include <string>

#include "engine/core/Scene.h"

namespace zn {

HumanoidSkeleton HumanoidSkeleton::Build(Scene& scene, Transform& modelRoot,
                                         const HumanoidProportions& p) {
  HumanoidSkeleton s;
  // The parent is looked up in the bones made so far, so it must be made before its children.
  // Count as parent stands for the model root.
  auto make = [&](HumanBone b, HumanBone parent, Vec3 local) {
    Transform* parentT = parent == HumanBone::Count ? &modelRoot : &s.bone(parent)->transform();
    GameObject* o = scene.CreateObject(std::string(HumanBoneName(b)), parentT);
    o->transform().SetLocalPosition(local);
    s.bones[static_cast<size_t>(b)] = o;
  };
  using B = HumanBone;
  make(B::Hips, B::Count, Vec3(0, p.hipHeight(), 0));
  make(B::Spine, B::Hips, Vec3(0, 0.05f, 0));
  make(B::Chest, B::Spine, Vec3(0, p.spine, 0));
  make(B::Neck, B::Chest, Vec3(0, p.chest, 0));
  make(B::Head, B::Neck, Vec3(0, p.neck, 0));
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -1.0f : 1.0f;  // left is −X
    const B shoulder = side == 0 ? B::LeftShoulder : B::RightShoulder;
    const B upperArm = side == 0 ? B::LeftUpperArm : B::RightUpperArm;
    const B lowerArm = side == 0 ? B::LeftLowerArm : B::RightLowerArm;
    const B hand = side == 0 ? B::LeftHand : B::RightHand;
    const B upperLeg = side == 0 ? B::LeftUpperLeg : B::RightUpperLeg;
    const B lowerLeg = side == 0 ? B::LeftLowerLeg : B::RightLowerLeg;
    const B foot = side == 0 ? B::LeftFoot : B::RightFoot;
    make(shoulder, B::Chest, Vec3(x * 0.05f, p.chest * 0.85f, 0));
    // The shoulder already sits 0.05 out, so subtracting it puts the arm joint at shoulderWidth
    // from the centre: 0.05 + 0.14 = 0.19 by default.
    make(upperArm, shoulder, Vec3(x * (p.shoulderWidth - 0.05f), 0, 0));
    make(lowerArm, upperArm, Vec3(0, -p.upperArm, 0));
    make(hand, lowerArm, Vec3(0, -p.lowerArm, 0));
    // This 0.05 drop matches the one in hipHeight(); change both together or the soles leave the
    // ground. By default 0.99 - 0.05 - 0.43 - 0.43 leaves the ankle at 0.08, which is ankleHeight.
    make(upperLeg, B::Hips, Vec3(x * p.hipWidth, -0.05f, 0));
    make(lowerLeg, upperLeg, Vec3(0, -p.upperLeg, 0));
    make(foot, lowerLeg, Vec3(0, -p.lowerLeg, 0));
  }
  return s;
}

}  // namespace zn
