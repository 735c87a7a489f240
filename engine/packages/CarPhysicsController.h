#pragma once
#include <array>

#include "engine/core/Component.h"

namespace zn {

class Rigidbody;
class WheelCollider;

/// The car-physics package's vehicle controller. It sits on a car root beside the game's own
/// car controller and runs after it each physics step, on the same wheel colliders: with the
/// engine off it takes the motor torque away, and with the driving aids on it modulates brake
/// and motor torque (anti-lock braking, traction control), adds a corrective yaw torque
/// (stability control), turns the velocity toward the heading (steering helper) and eases the
/// front steer when the front tyres slide (traction helper).
class CarPhysicsController : public Component {
 public:
  static constexpr int kMaxWheels = 8;
  /// The player drives this car (set while seated).
  bool canControl = false;
  /// All five aids switch together.
  bool ABS = false, TCS = false, ESP = false, steeringHelper = false, tractionHelper = false;
  /// Forward slip past which a braked wheel is released / a driven wheel's torque is cut.
  float absThreshold = 0.35f;
  float tcsThreshold = 0.35f;
  /// Yaw-rate error (rad/s) the stability control starts to correct, and its gain (1/s).
  float espThreshold = 0.15f;
  float espStrength = 8.0f;
  /// Share of the heading error the steering helper removes per second, [0, 10].
  float steerHelperStrength = 1.5f;
  /// Front sideways slip above which the traction helper eases the steer.
  float tractionHelperSlip = 0.5f;

  /// Engine on (motor torque passes) or off (none does).
  bool engineRunning() const { return engineRunning_; }
  void StartEngine() { engineRunning_ = true; }
  void KillEngine() { engineRunning_ = false; }
  /// Switches the five driving aids together.
  void SetDrivingAids(bool on);
  /// Aids that acted in the last step (bits: 1 ABS, 2 TCS, 4 ESP, 8 steer, 16 traction).
  unsigned lastActions() const { return actions_; }

  /// Runs after the car's own controller in the same step (it is added after it): takes the
  /// motor torque away with the engine off, then applies the aids that are on.
  void OnPhysicsStep() override;

 private:
  void FindWheels();
  Rigidbody* body_ = nullptr;
  std::array<WheelCollider*, kMaxWheels> wheels_{};
  std::array<bool, kMaxWheels> front_{};
  int count_ = 0;
  float wheelbase_ = 2.6f;
  bool engineRunning_ = true;
  unsigned actions_ = 0;
};

}  // namespace zn
