#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zn {
class Scene;
class Collider;
}

namespace zn::content {

/// The test track: a closed loop of two straights and two half circles on flat ground.
struct TrackLayout {
  /// Centre line, evenly spaced, in driving order (the loop closes from the last to the first).
  std::vector<Vec3> waypoints;
  /// Half the road's width, metres; the barriers stand just outside it.
  float halfWidth = 6.0f;
  /// Waypoint indices of the checkpoints in driving order; the first is the start/finish line.
  std::vector<int> checkpoints;
  /// Where the car starts and the way it faces (yaw, degrees).
  Vec3 start{0.0f};
  float startYaw = 0.0f;
};

/// The one track the "track" scene is built on.
const TrackLayout& TestTrack();
/// Distance in the ground plane (metres) from p to the track's centre line.
float DistanceToCentreLine(const TrackLayout& track, Vec3 p);

/// A checkpoint's trigger volume says which one it is.
class TrackCheckpoint : public Component {
 public:
  int index = 0;
};

/// On the car: counts checkpoints passed in order and laps. A lap starts when the car crosses
/// the start/finish line and ends when it crosses it again after every other checkpoint.
class LapTimer : public Component {
 public:
  /// Laps completed.
  int laps = 0;
  /// Game seconds of the last completed lap; 0 until one is done.
  float lastLapSeconds = 0.0f;
  /// Checkpoint expected next (0 = the line).
  int nextCheckpoint = 0;
  /// Checkpoints passed in order since the scene started.
  int checkpointsPassed = 0;
  /// Contacts with a barrier begun since the scene started.
  int barrierHits = 0;

  void OnTriggerEnter(Collider& other) override;
  void OnContactEnter(const Collision& c) override;

 private:
  bool lapRunning_ = false;
  double lapStart_ = 0.0;
};

/// Steers the test car along the track's waypoints each physics step: pure pursuit on a look-
/// ahead point for the steering, a target speed that drops before the bends for the pedals.
class TrackDriver : public Component {
 public:
  /// m/s on the straights and in the bends.
  float straightSpeed = 16.0f;
  float bendSpeed = 11.0f;
  void OnPhysicsStep() override;

 private:
  int nearest_ = 0;  // waypoint the car is at, only ever moves forward
};

/// A flat track with barriers, checkpoints, lamps and a chase camera, and a test car on four
/// wheel colliders (1,500 kg, springs 25000, dampers 1500, the car's tyre curves) driving laps
/// by itself. The car's root is named "TrackCar".
void BuildTrackTestScene(Scene& scene);

}  // namespace zn::content
