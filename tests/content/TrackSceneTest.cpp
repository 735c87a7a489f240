// The test track driven by its scripted car, headless on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "demos/TrackTestScene.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "demos/DemoScenes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scenes/Runtime.h"

namespace zn::content {
namespace {

TEST(TrackScene, ScriptedCarDrivesLapsThroughEveryCheckpointOnTheRoad) {
  // --scene track without the window: the demo as the program loads it, physics only.
  RuntimeDef def;
  def.renderer = def.animation = def.ui = def.sounds = false;
  def.audio = RuntimeDef::Audio::None;
  Runtime rt(def, demos::DemoScenes());
  ASSERT_TRUE(rt.LoadScene("track"));
  Scene& scene = rt.scene();
  FrameLoop& loop = rt.loop();
  GameObject* car = scene.Find("TrackCar");
  ASSERT_NE(car, nullptr);
  auto* timer = car->GetComponent<LapTimer>();
  ASSERT_NE(timer, nullptr);
  const TrackLayout& track = TestTrack();

  float farthest = 0.0f, lowestUp = 1.0f;
  float firstLap = 0.0f;
  for (int f = 0; f < 60 * 120 && timer->laps < 2; ++f) {
    loop.RunFrame();
    farthest = std::max(farthest, DistanceToCentreLine(track, car->transform().position()));
    lowestUp = std::min(lowestUp, car->transform().up().y);
    if (timer->laps == 1 && firstLap == 0.0f) firstLap = timer->lastLapSeconds;
  }

  ASSERT_EQ(timer->laps, 2) << "checkpoints passed: " << timer->checkpointsPassed;
  // The line, the three checkpoints and the line again, twice over, and nothing out of order.
  EXPECT_EQ(timer->checkpointsPassed, 1 + 2 * static_cast<int>(track.checkpoints.size()));
  // About 370 m a lap at 11–16 m/s: 23–34 s; anything far outside is a car that crawls or cuts.
  EXPECT_GT(firstLap, 20.0f);
  EXPECT_LT(firstLap, 45.0f);
  EXPECT_NEAR(timer->lastLapSeconds, firstLap, 3.0f);
  // Never off the road (the car is 1.8 m wide), never into a barrier, never tipping.
  EXPECT_LT(farthest, track.halfWidth - 1.0f);
  EXPECT_EQ(timer->barrierHits, 0);
  EXPECT_GT(lowestUp, 0.95f);
}

}  // namespace
}  // namespace zn::content
