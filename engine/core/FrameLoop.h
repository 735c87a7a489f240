#pragma once
#include <array>
#include <cstdint>

namespace zn {

class Scene;

/// Runs frames of a scene in the fixed order: input, physics catch-up, frame callbacks and
/// routines, late frame, animation, render, audio, deferred removal.
class FrameLoop {
 public:
  enum Phase { kInput, kPhysics, kFrame, kAnimation, kRender, kAudio, kCleanup, kPhaseCount };
  static const char* PhaseName(int phase);

  /// frameSeconds > 0 runs the headless virtual clock (every frame lasts exactly that long,
  /// repeatable to the bit); 0 follows the real clock.
  explicit FrameLoop(double frameSeconds = 0.0);
  void SetScene(Scene* scene);
  Scene* scene() const { return scene_; }
  /// Runs one frame. No-op without a scene.
  void RunFrame();

  /// At most this many physics steps per frame; the rest of the lag is dropped. [1, 20]
  int maxStepsPerFrame = 5;
  /// Longest frame the game sees in seconds (a stall does not become a huge step).
  double maxFrameSeconds = 0.25;

  /// Wall-clock milliseconds of each phase in the last frame (measurement only).
  const std::array<double, kPhaseCount>& phaseMs() const { return phaseMs_; }
  double frameMs() const { return frameMs_; }
  int stepsLastFrame() const { return steps_; }
  bool virtualClock() const { return frameSeconds_ > 0.0; }

 private:
  double NowSeconds() const;
  Scene* scene_ = nullptr;
  double frameSeconds_;
  double startReal_;
  double lastReal_;
  double realSinceStart_ = 0.0;
  std::array<double, kPhaseCount> phaseMs_{};
  double frameMs_ = 0.0;
  int steps_ = 0;
};

}  // namespace zn
