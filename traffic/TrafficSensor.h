#pragma once
// What a traffic driver sees in front of it: the speed it may drive at (cruise, slower into
// junctions and towards a light it must stop at), the gap to the car, character or player
// ahead, and whether it is stuck and should back up.
#include "engine/core/Component.h"
#include "engine/physics/QueryTypes.h"

namespace Zarnet {

class AIVehicle;

class TrafficSensor : public zn::Component {
 public:
  /// Cruise speed on a road and the speed through a junction (m/s).
  float cruiseSpeed = 11.0f;
  float turnSpeed = 6.5f;
  /// Cruise speed factor while the car is shot at (AIVehicle::hitting).
  float panicFactor = 1.6f;
  /// Comfortable braking (m/s²) for the speed that still stops in the gap ahead.
  float comfortBrake = 4.0f;
  /// Gap kept to the obstacle ahead, bumper to bumper (m).
  float keepGap = 2.5f;
  /// Half the length of a car (m), for gaps between two of them.
  float halfLength = 2.3f;
  /// Half the width of the lane swept ahead (m).
  float halfWidth = 1.3f;
  /// Farthest look ahead (m).
  float lookAhead = 30.0f;
  /// Seconds without moving, while wanting to, before backing up; and how long to back up.
  float stuckTime = 3.0f;
  float backUpTime = 1.8f;
  /// Fastest reverse while backing up (m/s).
  float maxReverseSpeed = 2.0f;
  /// What the forward sweep sees: the world (0), characters (9), the player (10) and vehicle
  /// hulls (14; only hits with a body count, so the street furniture there is passed by).
  zn::LayerMask sweepMask = zn::LayerBit(0) | zn::LayerBit(9) | zn::LayerBit(10) | zn::LayerBit(14);

  /// Gap to the nearest obstacle ahead last step (m; lookAhead when clear).
  float gap() const { return gap_; }
  /// The traffic car ahead last step, or nullptr.
  AIVehicle* blocker() const { return blocker_.get(); }
  /// Seconds the car has stood still last (waiting or stuck).
  float stillTime() const { return stillTime_; }
  /// True while waiting in a queue that a red light holds (its own light or the car ahead's).
  bool queued() const { return queued_; }
  /// Set once the spawner has counted this car as stuck.
  bool countedStuck = false;

  /// One step, before the driver's throttle: sets the driver's throttle factor, brake and
  /// obstacle terms (stopTimer, RearGear, RightHitDistance, LeftHitDistance).
  void Sense(AIVehicle& v, float dt);

 private:
  float ObstacleGap(AIVehicle& v);
  float gap_ = 0.0f;
  zn::Weak<AIVehicle> blocker_;
  float stillTime_ = 0.0f;
  float backUp_ = 0.0f;
  bool queued_ = false;
};

}  // namespace Zarnet
