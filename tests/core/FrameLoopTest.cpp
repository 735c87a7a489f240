/*
 * Runs scenes on a frame loop of fixed frame length and checks how many physics steps fall into
 * the frames, and that a seeded run repeats exactly. The frame callback comes once per frame
 * whatever the time scale, while the steps follow scaled time.
 */
#include <gtest/gtest.h>

#include "demos/LoopTestScene.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"

namespace zn {
namespace {

class StepCounter : public Component {
 public:
  int steps = 0, frames = 0;
  float stepDelta = 0;
  void OnPhysicsStep() override {
    ++steps;
    stepDelta = time().deltaTime;
  }
  void OnFrame() override { ++frames; }
};

TEST(FrameLoop, FixedStepsCatchUpAndAreCapped) {
  struct Case {
    double frameSeconds;
    int frames;
    float timeScale;
    int wantSteps;
  };
  const Case cases[] = {
      {1.0 / 60.0, 60, 1.0f, 50},  // 60 frames of 1/60 s: 50 steps of 0.02 s
      {0.1, 10, 1.0f, 50},         // 5 steps per 0.1 s frame
      {0.25, 4, 1.0f, 20},         // 12.5 steps due per frame, capped at 5
      {1.0 / 60.0, 60, 0.0f, 0},   // paused: no physics
      {1.0 / 60.0, 60, 0.5f, 25},
  };
  for (const Case& c : cases) {
    Scene s;
    FrameLoop loop(c.frameSeconds);
    loop.SetScene(&s);
    // At scale 0.5, 60 frames of 1/60 s make 0.5 s of game time: 0.5 / 0.02 = 25 steps.
    s.time().timeScale = c.timeScale;
    auto* counter = s.CreateObject("c")->AddComponent<StepCounter>();
    for (int i = 0; i < c.frames; ++i) loop.RunFrame();
    EXPECT_EQ(counter->steps, c.wantSteps) << c.frameSeconds << " x" << c.timeScale;
    EXPECT_EQ(counter->frames, c.frames);
    // With no step taken stepDelta keeps its initial 0, so the paused row has nothing to compare.
    if (c.wantSteps) {
      EXPECT_FLOAT_EQ(counter->stepDelta, 0.02f) << "steps see the fixed delta";
    }
  }
}

TEST(FrameLoop, SameSeedSameStateHash) {
  // Each run builds its own scene and loop, so only the seed can make the hashes differ.
  auto run = [](uint64_t seed) {
    Scene s("loop", seed);
    content::BuildLoopTestScene(s);
    FrameLoop loop(1.0 / 60.0);
    loop.SetScene(&s);
    for (int i = 0; i < 300; ++i) loop.RunFrame();
    return s.StateHash();
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

}  // namespace
}  // namespace zn
