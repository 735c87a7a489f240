#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/PropControllers.h"
#include "tests/anim/AnimFixture.h"

namespace zn {
namespace {

using testing::AnimScene;
using testing::EventRecorder;
using testing::YawOf;

ControllerHandle EventController(bool loop) {
  auto c = std::make_shared<AnimatorController>("events");
  int l = c->AddLayer("Base Layer");
  ClipBuilder clip("ev", 1.0f, loop);
  clip.Rot("", 0.0f, Vec3(0)).Event(0.5f, "Ping", 7).Event(0.0f, "Start", 1.5f).Event(0.9f, "Say", "hello");
  c->AddState(l, "S", clip.Build());
  return c;
}

struct Rig {
  AnimScene s;
  GameObject* root = s.scene.CreateObject("root");
  EventRecorder* rec = root->AddComponent<EventRecorder>();
  Animator* anim = root->AddComponent<Animator>();
  explicit Rig(ControllerHandle c) {
    rec->Listen("Ping");
    rec->Listen("Start");
    rec->Listen("Say");
    rec->Listen("Disable");
    anim->SetController(std::move(c));
  }
};

TEST(ClipEvents, FireOncePerCycleAtTheirTimeWithTheirArgument) {
  Rig r(EventController(true));
  r.s.Seconds(3.0f);
  ASSERT_EQ(r.rec->Count("Ping"), 3);
  for (const auto& call : r.rec->calls) {
    if (call.name != "Ping") continue;
    EXPECT_EQ(call.arg.AsInt(), 7);
    double inCycle = call.time - std::floor(call.time);
    EXPECT_NEAR(inCycle, 0.5, 1.0 / 60.0 + 1e-6);
  }
  // The event at time 0 fires at the start of every cycle, the string one near each end.
  EXPECT_EQ(r.rec->Count("Start"), 3);
  EXPECT_EQ(r.rec->Count("Say"), 3);
  for (const auto& call : r.rec->calls) {
    if (call.name == "Start") {
      EXPECT_FLOAT_EQ(call.arg.AsFloat(), 1.5f);
    }
    if (call.name == "Say") {
      EXPECT_EQ(call.arg.AsString(), "hello");
    }
  }
}

TEST(ClipEvents, FramesThatJumpOverAnEventStillFireItOncePerCycle) {
  struct Case {
    float speed;  // clip seconds per 1/60 s frame = speed / 60
    int frames;
    int wantPings;
  };
  const Case cases[] = {
      {24.0f, 10, 4},  // 0.4 s steps over 4 s: passes 0.5, 1.5, 2.5, 3.5
      {54.0f, 4, 4},   // 0.9 s steps: one event per cycle even though most frames skip it
      {90.0f, 2, 3},   // 1.5 s steps: 3 s passed, 3 cycles
  };
  for (const Case& k : cases) {
    Rig r(EventController(true));
    r.anim->speed = k.speed;
    r.s.Frames(k.frames);
    EXPECT_EQ(r.rec->Count("Ping"), k.wantPings) << "speed " << k.speed;
  }
}

TEST(ClipEvents, OneShotCallsItsLastFrameOperationOnce) {
  Rig r(MakeOneShotController("Disable", 0.5f));
  r.s.Seconds(0.4f);
  EXPECT_EQ(r.rec->Count("Disable"), 0);
  r.s.Seconds(2.0f);
  EXPECT_EQ(r.rec->Count("Disable"), 1);
  // Played again, it fires again.
  r.anim->Play("Play");
  r.s.Seconds(1.0f);
  EXPECT_EQ(r.rec->Count("Disable"), 2);
  // A non-looping clip's events fire once even when the clip is held at its end.
  Rig once(EventController(false));
  once.s.Seconds(3.0f);
  EXPECT_EQ(once.rec->Count("Ping"), 1);
  EXPECT_EQ(once.rec->Count("Start"), 1);
}

TEST(ClipEvents, HandlersMayRemoveAndDisableSafely) {
  Rig r(EventController(true));
  r.rec->RegisterOperation("Ping", [&](const Arg&) {
    r.anim->SetEnabled(false);
    r.s.scene.Remove(r.root);
  });
  r.s.Seconds(1.0f);
  EXPECT_EQ(r.s.scene.Find("root"), nullptr);
  r.s.Frames(5);
  EXPECT_EQ(r.s.anim.animatorCount(), 0u);
}

// An animator evaluated every third frame keeps the clip's time: its pose changes on every
// third frame only and then matches, to the frame, an animator evaluated every frame; a looping
// clip's events still fire once per cycle.
TEST(UpdateInterval, EverySoManyFramesWithTheTimeOfThoseFrames) {
  AnimScene s;
  auto ramp = std::make_shared<AnimatorController>("ramp");
  int l = ramp->AddLayer("Base Layer");
  ClipBuilder clip("turn", 1.0f, false);
  clip.Rot("Bone", 0.0f, Vec3(0)).Rot("Bone", 1.0f, Vec3(0, 90, 0));
  ramp->AddState(l, "Turn", clip.Build());
  Animator* anims[2];
  Transform* bones[2];
  for (int k = 0; k < 2; ++k) {
    GameObject* root = s.scene.CreateObject("root");
    bones[k] = &s.scene.CreateObject("Bone", &root->transform())->transform();
    anims[k] = root->AddComponent<Animator>();
    anims[k]->SetController(ramp);
  }
  anims[1]->SetUpdateInterval(3);
  int changes = 0, matches = 0;
  float last = YawOf(*bones[1]);
  for (int f = 0; f < 30; ++f) {
    s.Frames(1);
    const float yaw = YawOf(*bones[1]);
    if (std::fabs(yaw - last) > 1e-4f) {
      ++changes;
      EXPECT_NEAR(yaw, YawOf(*bones[0]), 1e-3f) << "frame " << f;
      ++matches;
    }
    last = yaw;
  }
  EXPECT_EQ(changes, 10);
  EXPECT_EQ(matches, 10);

  Rig r(EventController(true));
  r.anim->SetUpdateInterval(4);
  r.s.Seconds(3.0f);
  EXPECT_EQ(r.rec->Count("Ping"), 3);
  EXPECT_EQ(r.rec->Count("Start"), 3);
}

}  // namespace
}  // namespace zn
