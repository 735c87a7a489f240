// Punches with their hit events, hit reactions, burning and weapon reloads.
#include "engine/anim/ClipBuilder.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/KeyPose.h"

namespace zn {
namespace {

using B = HumanBone;

// These numbers travel as the argument of the hit events, so they must match the limb order of the
// component that receives them.
constexpr int kLimbRightHand = kPunchRightHand;
constexpr int kLimbLeftHand = kPunchLeftHand;
constexpr int kLimbRightFoot = kPunchRightFoot;

// The shared start and end pose of the blows. Left and right arms have equal pitch and opposite
// yaw and roll, which makes the stance symmetric.
KeyPose Guard() {
  KeyPose p = StandPose();
  p.Set(B::LeftUpperArm, Vec3(-45, 20, -10)).Set(B::RightUpperArm, Vec3(-45, -20, 10));
  p.Set(B::LeftLowerArm, Vec3(-115, 0, 0)).Set(B::RightLowerArm, Vec3(-115, 0, 0));
  p.Set(B::Spine, Vec3(6, 0, 0));
  return p;
}

/// A blow: guard, wind-up, strike, recover. `strike` is the pose at impact.
ClipHandle Blow(const char* name, float length, const KeyPose& windUp, const KeyPose& strike,
                int limb, uint32_t groups) {
  ClipBuilder c(name, length, false);
  const KeyPose guard = Guard();
  guard.Write(c, 0.0f, groups);
  // For the 0.5 s Punch0 the wind-up is at 0.1 s, the strike at 0.2 s, and guard is back at 0.5 s.
  windUp.Write(c, length * 0.2f, groups);
  strike.Write(c, length * 0.4f, groups);
  // Repeating the strike key holds the pose; with one key the limb would start back at once.
  strike.Write(c, length * 0.55f, groups);
  guard.Write(c, length, groups);
  c.Event(length * 0.18f, "PlaySFX");
  // Timed as a fraction like the keys, so it keeps its place when the length changes: in Punch0 it
  // comes at 0.175 s, just before the strike key at 0.2 s, and HitDis follows at 0.325 s, while
  // the arm returns.
  c.Event(length * 0.35f, "CheckForHit", limb);
  c.Event(length * 0.65f, "HitDis", limb);
  return c.Build();
}

// The clip names carry the numbers 0 to 4 that the Fight layer uses to build its state names, so
// renaming one leaves its state without a clip.
void Punches(std::vector<ClipHandle>& out) {
  const uint32_t upper = kGroupUpperBody;
  {  // left jab
    // Both poses start from Guard, so only the bones that differ are given. Set replaces a bone's
    // angles and Add turns it further, which keeps the guard's forward lean under the twist.
    KeyPose w = Guard(), s = Guard();
    w.Add(B::Spine, Vec3(0, 10, 0));
    s.Set(B::LeftUpperArm, Vec3(-90, 10, 0)).Set(B::LeftLowerArm, Vec3(-5, 0, 0)).Add(B::Spine, Vec3(0, 15, 0));
    out.push_back(Blow("Punch0", 0.5f, w, s, kLimbLeftHand, upper));
  }
  {  // right cross
    KeyPose w = Guard(), s = Guard();
    w.Add(B::Spine, Vec3(0, -15, 0));
    s.Set(B::RightUpperArm, Vec3(-90, -10, 0)).Set(B::RightLowerArm, Vec3(-5, 0, 0)).Add(B::Spine, Vec3(0, 25, 0));
    out.push_back(Blow("Punch1", 0.6f, w, s, kLimbRightHand, upper));
  }
  {  // right hook
    KeyPose w = Guard(), s = Guard();
    w.Set(B::RightUpperArm, Vec3(-60, 40, 40)).Add(B::Spine, Vec3(0, -20, 0));
    s.Set(B::RightUpperArm, Vec3(-85, -40, 20)).Set(B::RightLowerArm, Vec3(-80, 0, 0)).Add(B::Spine, Vec3(0, 30, 0));
    out.push_back(Blow("Punch2", 0.7f, w, s, kLimbRightHand, upper));
  }
  {  // left uppercut
    KeyPose w = Guard(), s = Guard();
    w.Set(B::LeftUpperArm, Vec3(-10, 10, -15)).Set(B::LeftLowerArm, Vec3(-100, 0, 0)).Add(B::Spine, Vec3(10, 10, 0));
    s.Set(B::LeftUpperArm, Vec3(-120, 10, 0)).Set(B::LeftLowerArm, Vec3(-60, 0, 0)).Add(B::Spine, Vec3(-10, 10, 0));
    out.push_back(Blow("Punch3", 0.65f, w, s, kLimbLeftHand, upper));
  }
  {  // right kick, whole body
    KeyPose w = Guard(), s = Guard();
    w.Set(B::RightUpperLeg, Vec3(-50, 0, 0)).Set(B::RightLowerLeg, Vec3(90, 0, 0)).Add(B::Spine, Vec3(-5, 0, 0));
    s.Set(B::RightUpperLeg, Vec3(-90, 0, 0)).Set(B::RightLowerLeg, Vec3(5, 0, 0)).Set(B::RightFoot, Vec3(-20, 0, 0));
    s.Add(B::Spine, Vec3(-15, 0, 0)).Set(B::LeftLowerLeg, Vec3(10, 0, 0));
    // The kick needs all groups; with the upper-body set its leg poses would not reach the clip.
    out.push_back(Blow("Punch4", 0.8f, w, s, kLimbRightFoot, kGroupAll));
  }
}

// Snaps to the hit pose in 0.1 s and eases back over the remaining 0.4 s. The chest takes half the
// spine's angles, so Hit0 bends the spine by -18 degrees and the chest by a further -9.
ClipHandle Reaction(const char* name, Vec3 spine, Vec3 head) {
  ClipBuilder c(name, 0.5f, false);
  KeyPose rest = StandPose(), hit = StandPose();
  hit.Set(B::Spine, spine).Set(B::Chest, spine * 0.5f).Set(B::Head, head);
  hit.Set(B::LeftUpperArm, Vec3(-20, 0, -25)).Set(B::RightUpperArm, Vec3(-20, 0, 25));
  rest.Write(c, 0.0f, kGroupUpperBody);
  hit.Write(c, 0.1f, kGroupUpperBody);
  rest.Write(c, 0.5f, kGroupUpperBody);
  return c.Build();
}

ClipHandle Burning() {
  ClipBuilder c("Burning", 0.6f, true);
  KeyPose a = StandPose();
  a.Set(B::LeftUpperArm, Vec3(-150, 0, -20)).Set(B::RightUpperArm, Vec3(-60, 0, 40));
  a.Set(B::LeftLowerArm, Vec3(-70, 0, 0)).Set(B::RightLowerArm, Vec3(-90, 0, 0));
  a.Set(B::Spine, Vec3(10, 20, 0)).Set(B::Head, Vec3(-15, -20, 0));
  a.Write(c, 0.0f, kGroupUpperBody);
  // Only two keys are needed: Build repeats the first at 0.6 s, so the arms flail to the mirrored
  // side and back.
  a.Mirrored().Write(c, 0.3f, kGroupUpperBody);
  return c.Build();
}

/// Hands down to the belt for a new magazine and back up to the weapon.
ClipHandle Reload(const char* name, float length, float weaponPitch) {
  ClipBuilder c(name, length, false);
  KeyPose hold = StandPose();
  // One pitch places both arms so they stay together on the weapon: the pistol's -55 puts the
  // right arm at -55, the left at -45, and the left at -30 when inserting.
  hold.Set(B::RightUpperArm, Vec3(weaponPitch, -10, 0)).Set(B::RightLowerArm, Vec3(-50, 0, 0));
  hold.Set(B::LeftUpperArm, Vec3(weaponPitch + 10, 25, 0)).Set(B::LeftLowerArm, Vec3(-60, 0, 0));
  hold.Set(B::Head, Vec3(15, 0, 0));
  // Copies of the hold pose change just the left arm, and here the head, so the right hand keeps
  // the weapon still throughout.
  KeyPose down = hold;
  down.Set(B::LeftUpperArm, Vec3(-5, 0, -15)).Set(B::LeftLowerArm, Vec3(-40, 0, 0)).Set(B::Head, Vec3(25, -15, 0));
  KeyPose insert = hold;
  insert.Set(B::LeftUpperArm, Vec3(weaponPitch + 25, 35, 0)).Set(B::LeftLowerArm, Vec3(-80, 0, 0));
  hold.Write(c, 0.0f, kGroupUpperBody);
  down.Write(c, length * 0.3f, kGroupUpperBody);
  insert.Write(c, length * 0.65f, kGroupUpperBody);
  // Ends on the pose it began with. In the 1.2 s pistol reload the hand is down at 0.36 s and
  // inserts at 0.78 s.
  hold.Write(c, length, kGroupUpperBody);
  return c.Build();
}

}  // namespace

// Controllers find these clips by name, so the order of the list does not matter but the spelling
// does.
void AddCombatClips(std::vector<ClipHandle>& out) {
  Punches(out);
  out.push_back(Reaction("Hit0", Vec3(-18, 0, 0), Vec3(-20, 0, 0)));
  out.push_back(Reaction("Hit1", Vec3(-5, 15, 15), Vec3(0, 20, 10)));
  out.push_back(Reaction("Hit2", Vec3(-5, -15, -15), Vec3(0, -20, -10)));
  out.push_back(Burning());
  out.push_back(Reload("Pistol Reload", 1.2f, -55.0f));
  out.push_back(Reload("Rifle Reload", 2.0f, -45.0f));
  out.push_back(Reload("RPG_Reload", 2.6f, -20.0f));
}

}  // namespace zn
