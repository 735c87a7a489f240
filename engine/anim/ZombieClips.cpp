// Zombie idle, walk, run and attack (the attack carries the hit events).
#include "engine/anim/ClipBuilder.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/KeyPose.h"

namespace zn {
namespace {

using B = HumanBone;

KeyPose Hunched() {
  KeyPose p = StandPose();
  p.Set(B::Spine, Vec3(20, 0, 5)).Set(B::Chest, Vec3(8, 0, 0)).Set(B::Head, Vec3(-10, 10, 18));
  p.Set(B::LeftUpperArm, Vec3(-15, 0, -8)).Set(B::RightUpperArm, Vec3(-25, 0, 5));
  p.Set(B::LeftLowerArm, Vec3(-20, 0, 0)).Set(B::RightLowerArm, Vec3(-10, 0, 0));
  p.Set(B::LeftUpperLeg, Vec3(-8, 0, 0)).Set(B::LeftLowerLeg, Vec3(12, 0, 0));
  p.hipsOffset = Vec3(0, -0.03f, 0);
  return p;
}

// Replaces only the arms of the hunch, so a change to Hunched also alters the walk and the attack.
KeyPose Reaching() {
  KeyPose p = Hunched();
  p.Set(B::LeftUpperArm, Vec3(-80, 10, -5)).Set(B::RightUpperArm, Vec3(-75, -10, 5));
  p.Set(B::LeftLowerArm, Vec3(-10, 0, 0)).Set(B::RightLowerArm, Vec3(-15, 0, 0));
  return p;
}

}  // namespace

void AddZombieClips(std::vector<ClipHandle>& out) {
  {
    // Sways the spine from (20, 0, 5) to (24, 0, −1) and the head from (−10, 10, 18) to (−4, −5,
    // 8).
    KeyPose b = Hunched();
    b.Add(B::Spine, Vec3(4, 0, -6)).Add(B::Head, Vec3(6, -15, -10));
    out.push_back(LoopClip("ZombieIdle", 3.0f, Hunched(), b));
  }
  {
    // Fields not set here keep the GaitParams defaults; the run below also sets arm swing, elbow
    // and lean.
    GaitParams g;
    g.length = 1.6f;
    g.stride = 15.0f;
    g.knee = 30.0f;
    g.bob = 0.01f;
    out.push_back(GaitClip("ZombieWalk", Reaching(), g, false, Vec3(0, 0, 0.8f)));
  }
  {
    GaitParams g;
    g.length = 0.8f;
    g.stride = 38.0f;
    g.knee = 80.0f;
    g.armSwing = 30.0f;
    g.elbow = 30.0f;
    g.lean = 15.0f;
    g.bob = 0.04f;
    out.push_back(GaitClip("ZombieRun", Hunched(), g, true, Vec3(0, 0, 3.5f)));
  }
  {
    ClipBuilder c("ZombieAttack", 1.0f, false);
    KeyPose raise = Reaching(), swipe = Reaching();
    raise.Set(B::LeftUpperArm, Vec3(-150, 10, -10)).Set(B::RightUpperArm, Vec3(-145, -10, 10));
    // Adds to the hunch's forward tilt of 20, giving 5 here and 40 in the swipe, so the torso
    // whips through 35 degrees between 0.3 and 0.5 s.
    raise.Add(B::Spine, Vec3(-15, 0, 0));
    swipe.Set(B::LeftUpperArm, Vec3(-40, 20, 0)).Set(B::RightUpperArm, Vec3(-40, -20, 0));
    swipe.Add(B::Spine, Vec3(20, 0, 0));
    const uint32_t upper = kGroupUpperBody;
    // The first and last keys are the same pose, so repeated attacks join without a jump.
    Reaching().Write(c, 0.0f, upper);
    raise.Write(c, 0.3f, upper);
    swipe.Write(c, 0.5f, upper);
    Reaching().Write(c, 1.0f, upper);
    c.Event(0.15f, "PlaySFX");
    // Comes 0.05 s before the swipe pose is reached, while the arms are still coming down; HitDis
    // follows during the return to the reaching pose.
    c.Event(0.45f, "CheckForHit", 0);
    c.Event(0.7f, "HitDis", 0);
    out.push_back(c.Build());
  }
}

}  // namespace zn
