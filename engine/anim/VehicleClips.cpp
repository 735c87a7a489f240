// Driving, riding, getting in and out, being pulled out, riding as a passenger. The phases are
// picked by the status floats of the vehicle layer; each is one pass that the vehicle code
// paces by its normalised time.
#include "engine/anim/ClipBuilder.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/KeyPose.h"

namespace zn {
namespace {

using B = HumanBone;

KeyPose Seated() {
  KeyPose p = StandPose();
  p.hipsOffset = Vec3(0, -0.5f, 0);
  p.Set(B::LeftUpperLeg, Vec3(-85, 0, -6)).Set(B::RightUpperLeg, Vec3(-85, 0, 6));
  p.Set(B::LeftLowerLeg, Vec3(80, 0, 0)).Set(B::RightLowerLeg, Vec3(80, 0, 0));
  p.Set(B::Spine, Vec3(-8, 0, 0));
  return p;
}

KeyPose Steering(float turn) {
  KeyPose p = Seated();
  p.Set(B::LeftUpperArm, Vec3(-50, 15, -5 + turn)).Set(B::RightUpperArm, Vec3(-50, -15, 5 + turn));
  p.Set(B::LeftLowerArm, Vec3(-40, 0, 0)).Set(B::RightLowerArm, Vec3(-40, 0, 0));
  return p;
}

KeyPose Riding() {
  KeyPose p = StandPose();
  p.hipsOffset = Vec3(0, -0.3f, 0);
  p.Set(B::LeftUpperLeg, Vec3(-60, 0, -18)).Set(B::RightUpperLeg, Vec3(-60, 0, 18));
  p.Set(B::LeftLowerLeg, Vec3(85, 0, 0)).Set(B::RightLowerLeg, Vec3(85, 0, 0));
  p.Set(B::Spine, Vec3(25, 0, 0)).Set(B::Head, Vec3(-25, 0, 0));
  p.Set(B::LeftUpperArm, Vec3(-75, 10, -10)).Set(B::RightUpperArm, Vec3(-75, -10, 10));
  p.Set(B::LeftLowerArm, Vec3(-20, 0, 0)).Set(B::RightLowerArm, Vec3(-20, 0, 0));
  return p;
}

/// A one-pass move between poses, evenly spaced.
ClipHandle Pass(const char* name, float length, std::initializer_list<KeyPose> poses) {
  ClipBuilder c(name, length, false);
  const float n = static_cast<float>(poses.size() - 1);
  float i = 0.0f;
  for (const KeyPose& p : poses) p.Write(c, n > 0 ? length * (i++ / n) : 0.0f);
  return c.Build();
}

KeyPose ReachDoor(const KeyPose& from, float reach) {
  KeyPose p = from;
  p.Set(B::LeftUpperArm, Vec3(-60, -10, -30 * reach)).Set(B::LeftLowerArm, Vec3(-15, 0, 0));
  p.Add(B::Spine, Vec3(0, -15 * reach, 0));
  return p;
}

KeyPose Turned(const KeyPose& from, float yaw) {
  KeyPose p = from;
  p.Add(B::Hips, Vec3(0, yaw, 0));
  return p;
}

}  // namespace

void AddVehicleClips(std::vector<ClipHandle>& out) {
  const KeyPose stand = StandPose(), seat = Seated();
  // Car, "CarStatus": 0 open door, 1 get in, 2 close door, 4 drive, 5 open and get out,
  // 6 close door outside, 11 get out of a back seat.
  out.push_back(Pass("CarOpenDoor", 0.8f, {stand, ReachDoor(stand, 1), ReachDoor(stand, 0.3f)}));
  out.push_back(Pass("CarGetIn", 1.2f, {Turned(stand, -90), Turned(seat, -60), seat}));
  out.push_back(Pass("CarCloseDoor", 0.8f, {Steering(0), ReachDoor(seat, 1), Steering(0)}));
  out.push_back(LoopClip("CarSit", 2.0f, Steering(-8), Steering(8)));
  out.push_back(Pass("CarGetOut", 1.3f, {Steering(0), ReachDoor(seat, 1), Turned(seat, -70), Turned(stand, -90)}));
  out.push_back(Pass("CarCloseDoorOutside", 0.8f, {Turned(stand, -90), ReachDoor(Turned(stand, -90), 1), stand}));
  out.push_back(Pass("CarGetOutBack", 1.4f, {seat, Turned(seat, 70), Turned(stand, 90)}));

  // Motorbike, "BikeStatus": 0 get on, 2 ride, 3 get off.
  KeyPose legOver = stand;
  legOver.Set(B::RightUpperLeg, Vec3(-60, 0, 45)).Set(B::RightLowerLeg, Vec3(60, 0, 0));
  out.push_back(Pass("BikeGetOn", 1.0f, {stand, legOver, Riding()}));
  KeyPose lean = Riding();
  lean.Add(B::Spine, Vec3(0, 0, 4));
  out.push_back(LoopClip("BikeRide", 1.6f, Riding(), lean));
  out.push_back(Pass("BikeGetOff", 1.0f, {Riding(), legOver, stand}));

  // Pulled out, "PulledStatus": 1 dragged out, 2 stand up.
  KeyPose dragged = seat;
  dragged.Set(B::Spine, Vec3(-35, 0, 0)).Set(B::Head, Vec3(-20, 0, 0));
  dragged.Set(B::LeftUpperArm, Vec3(-120, 0, -30)).Set(B::RightUpperArm, Vec3(-100, 0, 40));
  KeyPose onGround = dragged;
  onGround.hipsOffset = Vec3(0, -0.75f, -0.3f);
  onGround.Set(B::LeftUpperLeg, Vec3(-70, 0, -10)).Set(B::RightUpperLeg, Vec3(-60, 0, 10));
  out.push_back(Pass("PulledOut", 1.2f, {seat, dragged, onGround}));
  KeyPose kneel = stand;
  kneel.hipsOffset = Vec3(0, -0.45f, 0);
  kneel.Set(B::LeftUpperLeg, Vec3(-90, 0, 0)).Set(B::LeftLowerLeg, Vec3(90, 0, 0));
  kneel.Set(B::RightUpperLeg, Vec3(10, 0, 0)).Set(B::RightLowerLeg, Vec3(100, 0, 0));
  kneel.Set(B::Spine, Vec3(30, 0, 0));
  out.push_back(Pass("StandUp", 1.2f, {onGround, kneel, stand}));

  // Taxi passenger, "PasStatus": 0 open door, 1 get in, 2 close door, 3 sit, 4 open door
  // from inside, 5 get out.
  KeyPose lap = seat;
  lap.Set(B::LeftUpperArm, Vec3(-35, 10, 0)).Set(B::RightUpperArm, Vec3(-35, -10, 0));
  lap.Set(B::LeftLowerArm, Vec3(-50, 0, 0)).Set(B::RightLowerArm, Vec3(-50, 0, 0));
  out.push_back(Pass("PassengerOpenDoor", 0.9f, {stand, ReachDoor(stand, 1), stand}));
  out.push_back(Pass("PassengerGetIn", 1.2f, {Turned(stand, 90), Turned(seat, 60), lap}));
  out.push_back(Pass("PassengerCloseDoor", 0.8f, {lap, ReachDoor(seat, 1), lap}));
  KeyPose lapLook = lap;
  lapLook.Set(B::Head, Vec3(0, 25, 0));
  out.push_back(LoopClip("PassengerSit", 3.0f, lap, lapLook));
  out.push_back(Pass("PassengerOpenDoorInside", 0.8f, {lap, ReachDoor(seat, 1), lap}));
  out.push_back(Pass("PassengerGetOut", 1.2f, {lap, Turned(seat, 70), Turned(stand, 90)}));
}

}  // namespace zn
