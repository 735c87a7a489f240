#pragma once
#include <cstdint>

namespace zn {

/// The clocks of a scene, advanced by the frame loop. Read through Scene::time().
struct Time {
  /// Scaled seconds of this frame (the fixed step while physics-step callbacks run).
  float deltaTime = 0.0f;
  /// Seconds of this frame ignoring the time scale.
  float unscaledDeltaTime = 0.0f;
  /// 1 is normal speed, 0 pauses game time, 0.3 is slow motion. [0, 100]
  float timeScale = 1.0f;
  /// Fixed physics step in seconds.
  float fixedDeltaTime = 0.02f;
  /// Scaled seconds since the scene started.
  double time = 0.0;
  /// Unscaled seconds since the scene started.
  double unscaledTime = 0.0;
  /// Game time the physics has been simulated up to.
  double fixedTime = 0.0;
  /// Seconds since the program started (virtual under the headless clock).
  double realtimeSinceStartup = 0.0;
  /// Frames run in this scene.
  int64_t frameCount = 0;
  /// How far game time is past the last physics step, as a fraction of a step [0, 1]: what
  /// is drawn sits that far between the last two physics states.
  float stepFraction = 0.0f;
  /// True while physics-step callbacks and contact handlers run.
  bool inPhysicsStep = false;
};

}  // namespace zn
