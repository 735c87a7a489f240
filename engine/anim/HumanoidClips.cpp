/*
 * Creates the library of procedural clips once and offers the helpers that shape looping ones. The
 * constructor lets each clip set append to one list, which Find then searches by name. GaitClip
 * and LoopClip write poses into a ClipBuilder, whose Build closes the cycle; WriteGait can also be
 * used alone on a builder for chosen bone groups.
 */
#include "engine/anim/HumanoidClips.h"

#include <cmath>

#include "engine/anim/ClipBuilder.h"
#include "engine/anim/KeyPose.h"

namespace zn {

const HumanoidClips& HumanoidClips::Shared() {
  static const HumanoidClips clips;
  return clips;
}

HumanoidClips::HumanoidClips() {
  AddLocomotionClips(clips_);
  AddCombatClips(clips_);
  AddVehicleClips(clips_);
  AddZombieClips(clips_);
}

ClipHandle HumanoidClips::Find(std::string_view name) const {
  // A linear search that returns the first match, so a duplicate name in a later set would be
  // hidden.
  for (const auto& c : clips_)
    if (c->name == name) return c;
  return nullptr;
}

ClipHandle GaitClip(const char* name, const KeyPose& base, const GaitParams& g, bool swingArms, Vec3 rootVelocity) {
  ClipBuilder c(name, g.length, true);
  WriteGait(c, base, g, swingArms);
  // The keys move the body only around its own place; travel is stored separately as this
  // velocity.
  c.RootVelocity(rootVelocity);
  return c.Build();
}

ClipHandle LoopClip(const char* name, float length, const KeyPose& a, const KeyPose& b) {
  ClipBuilder c(name, length, true);
  a.Write(c, 0.0f);
  b.Write(c, length * 0.5f);
  return c.Build();
}

void WriteGait(ClipBuilder& clip, const KeyPose& base, const GaitParams& g, bool swingArms,
               uint32_t groups) {
  using B = HumanBone;
  const float f = g.direction.y, s = g.direction.x;
  // Thigh swing: pitch for forward/back steps, roll for side steps (negative pitch = forward).
  const Vec3 swing(-g.stride * f, 0.0f, g.stride * 0.6f * s);
  KeyPose contact = base;
  contact.Add(B::LeftUpperLeg, swing).Add(B::RightUpperLeg, -swing);
  contact.Add(B::LeftLowerLeg, Vec3(5, 0, 0)).Add(B::RightLowerLeg, Vec3(g.knee * 0.4f, 0, 0));
  contact.Add(B::Spine, Vec3(g.lean, 4.0f * f, 0));
  if (swingArms) {
    // Each arm swings against the leg on its side: the left thigh goes forward as the left arm
    // goes back.
    contact.Add(B::LeftUpperArm, Vec3(g.armSwing * f, 0, 0)).Add(B::RightUpperArm, Vec3(-g.armSwing * f, 0, 0));
    contact.Add(B::LeftLowerArm, Vec3(-g.elbow, 0, 0)).Add(B::RightLowerArm, Vec3(-g.elbow * 1.5f, 0, 0));
  }
  KeyPose passing = base;
  passing.Add(B::LeftUpperLeg, Vec3(0, 0, 0)).Add(B::RightUpperLeg, swing * -0.3f);
  // Uses the size of f, so the knee lifts forward even when walking backwards.
  passing.Add(B::RightUpperLeg, Vec3(-g.knee * 0.3f * std::abs(f), 0, 0));
  passing.Add(B::LeftLowerLeg, Vec3(5, 0, 0)).Add(B::RightLowerLeg, Vec3(g.knee, 0, 0));
  passing.Add(B::RightFoot, Vec3(-g.knee * 0.3f, 0, 0));
  passing.Add(B::Spine, Vec3(g.lean, 0, 0));
  passing.hipsOffset += Vec3(0, g.bob, 0);
  if (swingArms) passing.Add(B::LeftLowerArm, Vec3(-g.elbow, 0, 0)).Add(B::RightLowerArm, Vec3(-g.elbow, 0, 0));
  // The second half mirrors the legs and arms but keeps the base pose's own asymmetry.
  auto mirrorOver = [&](const KeyPose& p) {
    // Only the difference from base is mirrored: a right knee bent 40 degrees beyond base becomes
    // a left knee bent 40 beyond base.
    KeyPose d;  // p − base, mirrored, + base
    for (int i = 0; i < kHumanBoneCount; ++i) d.euler[static_cast<size_t>(i)] = p.euler[static_cast<size_t>(i)] - base.euler[static_cast<size_t>(i)];
    d.hipsOffset = p.hipsOffset - base.hipsOffset;
    KeyPose m = d.Mirrored();
    for (int i = 0; i < kHumanBoneCount; ++i) m.euler[static_cast<size_t>(i)] += base.euler[static_cast<size_t>(i)];
    m.hipsOffset += base.hipsOffset;
    return m;
  };
  // A 1 s cycle is keyed at 0, 0.25, 0.5 and 0.75. The return to the first contact comes from
  // Build, so the builder must be a looping one.
  const float q = g.length * 0.25f;
  contact.Write(clip, 0.0f, groups);
  passing.Write(clip, q, groups);
  mirrorOver(contact).Write(clip, 2 * q, groups);
  mirrorOver(passing).Write(clip, 3 * q, groups);
}

}  // namespace zn
