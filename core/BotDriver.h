#pragma once
#include "engine/core/Scene.h"

namespace Zarnet {

class CameraHandler;
class DriveVehicle;

/// The bot's driving (--bot): after a first walk, walks to the nearest car's door, presses get-in, drives the
/// streets with the driving panel's controls (gas, steering, boost, headlights, a hand-brake
/// turn when boxed in), stops and gets out, then leaves the walking to the Bot for a while.
/// Publishes through the same named controls as a player; its values win over the Bot's
/// while it drives or walks to a car (its pump runs after the Bot's).
class BotDriver : public zn::Component {
 public:
  /// The player's vehicle entry (found in the scene when unset).
  zn::Weak<DriveVehicle> drive;
  /// Seconds of driving per ride, and of walking between rides. [1, 600]
  float driveSeconds = 40.0f;
  float walkSeconds = 30.0f;
  /// Seconds on foot before the first ride (a fight on the street first). [0, 600]
  float firstWalkSeconds = 20.0f;
  /// Give up walking to a car after this many seconds.
  float approachSeconds = 25.0f;

  void OnCreate() override;
  void OnStart() override;
  void OnRemove() override;

 private:
  enum class Phase { Approach, Entering, Drive, Stop, Exiting, Walk };
  struct Pump : zn::SceneSystem {
    BotDriver* bot = nullptr;
    void PumpInput(zn::Scene&) override { bot->Publish(); }
  };
  void Publish();
  void Press(int id);
  void Hold(int id, bool held);
  void SteerFromRays(float& steer, bool& boost);
  zn::GameObject* NearestDoor() const;
  Pump pump_;
  Phase phase_ = Phase::Walk;
  bool firstWalk_ = true;
  float phaseStart_ = 0.0f;
  float reverseUntil_ = -1.0f;
  float stuck_ = 0.0f;
  float sidestepUntil_ = -1.0f, sidestep_ = 1.0f;
  zn::Vec3 lastPos_{0.0f};
  zn::Weak<zn::GameObject> door_;
  zn::Weak<CameraHandler> camera_;
  enum { kH, kV, kGetIn, kGas, kBrake, kLeft, kRight, kBoost, kHand, kLights, kCount };
  int ids_[kCount] = {};
  int pressed_ = -1;
};

}  // namespace Zarnet
