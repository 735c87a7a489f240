// Standing, walking, running, crouching, aiming strafes and falling.
#include <cmath>

#include "engine/anim/ClipBuilder.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/KeyPose.h"

namespace zn {
namespace {

using B = HumanBone;

KeyPose CrouchPose() {
  KeyPose p = StandPose();
  p.hipsOffset = Vec3(0, -0.38f, 0);
  p.Set(B::LeftUpperLeg, Vec3(-75, 0, -4)).Set(B::RightUpperLeg, Vec3(-75, 0, 4));
  p.Set(B::LeftLowerLeg, Vec3(110, 0, 0)).Set(B::RightLowerLeg, Vec3(110, 0, 0));
  p.Set(B::LeftFoot, Vec3(-35, 0, 0)).Set(B::RightFoot, Vec3(-35, 0, 0));
  p.Set(B::Spine, Vec3(25, 0, 0)).Set(B::Head, Vec3(-20, 0, 0));
  p.Set(B::LeftUpperArm, Vec3(-30, 0, -8)).Set(B::RightUpperArm, Vec3(-30, 0, 8));
  p.Set(B::LeftLowerArm, Vec3(-40, 0, 0)).Set(B::RightLowerArm, Vec3(-40, 0, 0));
  return p;
}

/// Both hands up at shoulder height holding a weapon forward. The shoulders are turned to the
/// right (left shoulder forward, the head turned back to the front) so that the left hand
/// reaches a long weapon's fore-end.
KeyPose AimPose() {
  KeyPose p = StandPose();
  p.Set(B::RightUpperArm, Vec3(-85, -10, 0)).Set(B::RightLowerArm, Vec3(-10, 0, 0));
  p.Set(B::LeftUpperArm, Vec3(-70, 30, 0)).Set(B::LeftLowerArm, Vec3(-45, 0, 0));
  p.Set(B::Spine, Vec3(4, 14, 0)).Set(B::Chest, Vec3(0, 14, 0));
  // Spine and chest yaw add up to 28, and neck and head take back 12 + 16 = 28, so the face points
  // forward again. Keep the two sums equal when changing the shoulder turn.
  p.Set(B::Neck, Vec3(0, -12, 0)).Set(B::Head, Vec3(0, -16, 0));
  return p;
}

ClipHandle Idle() {
  KeyPose b = StandPose();
  b.Set(B::Chest, Vec3(-2, 0, 0)).Set(B::Head, Vec3(2, 3, 0));
  // Add builds on the standing arms, taking their roll from 6 to 8 degrees outwards; Set would
  // replace it with 2 and swing the arms in.
  b.Add(B::LeftUpperArm, Vec3(0, 0, -2)).Add(B::RightUpperArm, Vec3(0, 0, 2));
  b.hipsOffset = Vec3(0, -0.008f, 0);
  return LoopClip("Idle", 2.4f, StandPose(), b);
}

// One lopsided pose serves both keys. Mirrored at 0.4, half of the 0.8 length, the left arm goes
// from roll -110 to -95 and the right from 95 to 110, while the more bent leg changes sides.
ClipHandle Fall() {
  ClipBuilder c("Fall", 0.8f, true);
  KeyPose a = StandPose();
  a.Set(B::LeftUpperArm, Vec3(-20, 0, -110)).Set(B::RightUpperArm, Vec3(-20, 0, 95));
  a.Set(B::LeftLowerArm, Vec3(-30, 0, 0)).Set(B::RightLowerArm, Vec3(-20, 0, 0));
  a.Set(B::LeftUpperLeg, Vec3(-35, 0, -5)).Set(B::RightUpperLeg, Vec3(-10, 0, 5));
  a.Set(B::LeftLowerLeg, Vec3(60, 0, 0)).Set(B::RightLowerLeg, Vec3(30, 0, 0));
  a.Set(B::Spine, Vec3(-10, 0, 0)).Set(B::Head, Vec3(-15, 0, 0));
  a.Write(c, 0.0f);
  a.Mirrored().Write(c, 0.4f);
  return c.Build();
}

}  // namespace

// Appends to the list and leaves what it already holds in place.
void AddLocomotionClips(std::vector<ClipHandle>& out) {
  out.push_back(Idle());
  GaitParams walk;
  out.push_back(GaitClip("Walk", StandPose(), walk, true, Vec3(0, 0, 1.6f)));
  GaitParams run;
  run.length = 0.66f;
  run.stride = 45.0f;
  run.knee = 95.0f;
  run.armSwing = 40.0f;
  run.elbow = 70.0f;
  run.lean = 12.0f;
  run.bob = 0.05f;
  out.push_back(GaitClip("Run", StandPose(), run, true, Vec3(0, 0, 4.5f)));

  {
    KeyPose b = CrouchPose();
    // The crouch leaves the chest at rest, so the two poses of this loop differ by these 3 degrees
    // alone.
    b.Add(B::Chest, Vec3(-3, 0, 0));
    out.push_back(LoopClip("CrouchIdle", 2.0f, CrouchPose(), b));
  }
  GaitParams crouchWalk;
  crouchWalk.length = 1.2f;
  crouchWalk.stride = 20.0f;
  crouchWalk.knee = 30.0f;
  crouchWalk.armSwing = 8.0f;
  crouchWalk.bob = 0.015f;
  out.push_back(GaitClip("CrouchWalk", CrouchPose(), crouchWalk, true, Vec3(0, 0, 1.0f)));

  {
    KeyPose b = AimPose();
    // This must be Add: the aim pose already yaws the chest by 14, and Set would drop that turn
    // while the neck and head still countered it.
    b.Add(B::Chest, Vec3(-1.5f, 0, 0));
    out.push_back(LoopClip("AimIdle", 2.0f, AimPose(), b));
  }
  // Eight strafes, named by the stick direction they answer.
  struct Dir {
    const char* name;
    Vec2 d;
  };
  // About one over the square root of two, so the diagonal directions have length 1 like the
  // straight ones.
  const float k = 0.7071f;
  const Dir dirs[] = {{"AimForward", {0, 1}},       {"AimForwardRight", {k, k}},
                      {"AimRight", {1, 0}},         {"AimBackRight", {k, -k}},
                      {"AimBack", {0, -1}},         {"AimBackLeft", {-k, -k}},
                      {"AimLeft", {-1, 0}},         {"AimForwardLeft", {-k, k}}};
  for (const Dir& d : dirs) {
    // Fresh parameters for each direction, so nothing carries over from the previous clip.
    GaitParams g;
    g.length = 0.9f;
    g.direction = d.d;
    g.stride = 22.0f;
    g.knee = 35.0f;
    g.bob = 0.015f;
    // Stick y becomes forward z. As the directions have unit length, the vector is about 2 long
    // for each strafe: AimForwardRight gives (1.414, 0, 1.414), AimBack (0, 0, -2).
    out.push_back(GaitClip(d.name, AimPose(), g, false, Vec3(d.d.x, 0, d.d.y) * 2.0f));
  }
  out.push_back(Fall());
}

}  // namespace zn
