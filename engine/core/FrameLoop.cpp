/*
 * Advances the scene's clocks once per frame and then drives its phases in a fixed order, timing
 * each. Physics catches up with game time in fixed steps before the frame callbacks run, and the
 * time left over becomes stepFraction.
 */
#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Scene.h"

namespace zn {

const char* FrameLoop::PhaseName(int phase) {
  static const char* names[kPhaseCount] = {"input", "physics", "frame", "animation",
                                           "render", "audio", "cleanup"};
  return phase >= 0 && phase < kPhaseCount ? names[phase] : "?";
}

FrameLoop::FrameLoop(double frameSeconds) : frameSeconds_(frameSeconds) {
  startReal_ = lastReal_ = NowSeconds();
}

double FrameLoop::NowSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void FrameLoop::SetScene(Scene* scene) { scene_ = scene; }

void FrameLoop::RunFrame() {
  if (!scene_) return;
  Scene& s = *scene_;
  s.MakeCurrent();
  Time& t = s.time();
  double frameStart = NowSeconds();

  double dt;
  if (virtualClock()) {
    dt = frameSeconds_;
  } else {
    dt = frameStart - lastReal_;
    lastReal_ = frameStart;
  }
  // Adds the delta before it is clamped, so realtimeSinceStartup keeps the full length of a stall.
  realSinceStart_ += dt;
  dt = std::min(dt, maxFrameSeconds);
  if (t.frameCount == 0 && !virtualClock()) dt = std::min(dt, 1.0 / 60.0);

  t.unscaledDeltaTime = static_cast<float>(dt);
  t.deltaTime = static_cast<float>(dt * t.timeScale);
  t.time += static_cast<double>(t.deltaTime);
  t.unscaledTime += dt;
  t.realtimeSinceStartup = realSinceStart_;

  auto mark = [this](int phase, double& since) {
    double now = NowSeconds();
    phaseMs_[phase] = (now - since) * 1000.0;
    since = now;
  };
  double since = frameStart;
  s.PumpInput();
  mark(kInput, since);

  steps_ = 0;
  double step = t.fixedDeltaTime;
  // With a step of 0.02, fixedTime 1.00 and time 1.05, two steps reach 1.04 and stepFraction
  // becomes 0.5. The 1e-9 keeps rounding from delaying a step that is just due.
  while (t.fixedTime + step <= t.time + 1e-9 && steps_ < maxStepsPerFrame) {
    t.fixedTime += step;
    s.PhysicsStep();
    ++steps_;
  }
  // Drops whole overdue steps but keeps the remainder: step 0.02, fixedTime 1.10 and time 1.25
  // leave 0.01, so fixedTime becomes 1.24.
  if (t.fixedTime + step <= t.time) t.fixedTime = t.time - std::fmod(t.time - t.fixedTime, step);
  t.stepFraction = step > 0.0 ? static_cast<float>(std::clamp((t.time - t.fixedTime) / step, 0.0, 1.0)) : 1.0f;
  mark(kPhysics, since);

  s.FramePhase();
  s.LateFramePhase();
  mark(kFrame, since);
  s.AnimatePhase();
  mark(kAnimation, since);
  s.RenderPhase();
  mark(kRender, since);
  s.AudioPhase();
  mark(kAudio, since);
  s.EndFrame();
  mark(kCleanup, since);
  ++t.frameCount;
  frameMs_ = (NowSeconds() - frameStart) * 1000.0;
}

}  // namespace zn
