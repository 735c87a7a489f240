/*
 * Checks the coroutines that a component starts: how their waits follow game or real time, what
 * stops them, and what they cost while waiting. Host supplies the routines, and each appends to
 * marks when it gets past a wait or ticks, so the size and content of marks show how far they have
 * come. Rig drives them in frames of 0.02 s, which makes 50 frames one second of real time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"

namespace zn {
namespace {

class Host : public Component {
 public:
  std::vector<double> marks;
  Routine WaitGame(float s) {
    co_await WaitSeconds{s};
    marks.push_back(time().unscaledTime);
  }
  Routine WaitReal(float s) {
    co_await WaitRealSeconds{s};
    marks.push_back(time().unscaledTime);
  }
  Routine Ticker() {
    for (;;) {
      // The mark comes before the wait, so starting the routine leaves one mark before any frame
      // has run.
      marks.push_back(static_cast<double>(time().frameCount));
      co_await NextFrame{};
    }
  }
  Routine Child() {
    co_await WaitSeconds{0.1f};
    marks.push_back(1);
  }
  Routine Parent() {
    // The parent resumes only when the child has ended, so 1 is always marked before 2.
    co_await Child();
    marks.push_back(2);
  }
};

struct Rig {
  Scene scene;
  FrameLoop loop{0.02};  // 50 frames a second: one physics step per frame
  Host* host;
  Rig() {
    loop.SetScene(&scene);
    host = scene.CreateObject("host")->AddComponent<Host>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }
};

TEST(Routines, GameSecondsFollowTimeScaleRealSecondsDoNot) {
  struct Case {
    float scale;
    bool gameFinishes;  // a 1 s game wait within 2 s of real time
  };
  for (Case c : {Case{1.0f, true}, Case{0.3f, false}, Case{0.0f, false}}) {
    Rig r;
    r.scene.time().timeScale = c.scale;
    r.host->StartRoutine(r.host->WaitGame(1.0f));
    r.host->StartRoutine(r.host->WaitReal(1.0f));
    // 100 frames are 2 s of real time. At scale 0.3 that is only 0.6 s of game time, so the game
    // wait of 1 s is still pending.
    r.Frames(100);
    ASSERT_GE(r.host->marks.size(), 1u) << "scale " << c.scale;
    // The real-time wait always finishes at 1 s of unscaled time.
    EXPECT_NEAR(r.host->marks[0], 1.0, 0.021) << c.scale;
    EXPECT_EQ(r.host->marks.size(), c.gameFinishes ? 2u : 1u) << "scale " << c.scale;
    if (c.scale == 0.3f) {
      r.Frames(140);  // 0.3 × 4.8 s > 1 s of game time
      EXPECT_EQ(r.host->marks.size(), 2u);
      // The mark holds unscaled time: 1 s of game time at scale 0.3 takes 1 / 0.3 = 3.33 s, give
      // or take about a frame.
      EXPECT_NEAR(r.host->marks.back(), 1.0 / 0.3, 0.03);
    }
  }
}

TEST(Routines, StopByHandleOnDeactivateAndRefusedWhileInactive) {
  Rig r;
  RoutineHandle h = r.host->StartRoutine(r.host->Ticker());
  EXPECT_EQ(r.host->marks.size(), 1u) << "runs to its first wait at once";
  r.Frames(3);
  // One mark from the start and one for each of the three frames.
  EXPECT_EQ(r.host->marks.size(), 4u);
  r.host->StopRoutine(h);
  r.Frames(3);
  EXPECT_EQ(r.host->marks.size(), 4u);

  r.host->StartRoutine(r.host->Ticker());
  r.host->gameObject().SetActive(false);
  // Counted after the deactivation, so the mark the second ticker made on starting is already
  // included and only a resumed ticker could add more.
  size_t before = r.host->marks.size();
  r.host->gameObject().SetActive(true);
  r.Frames(3);
  EXPECT_EQ(r.host->marks.size(), before) << "deactivation stopped it for good";
  r.host->gameObject().SetActive(false);
  // A refused start returns a handle that tests false.
  EXPECT_FALSE(r.host->StartRoutine(r.host->Ticker()));
}

TEST(Routines, RemovalStopsAndNestedRoutineCompletesFirst) {
  Rig r;
  r.host->StartRoutine(r.host->Parent());
  // 10 frames are 0.2 s, enough for the child's wait of 0.1 s.
  r.Frames(10);
  EXPECT_EQ(r.host->marks, (std::vector<double>{1, 2}));

  r.host->StartRoutine(r.host->Ticker());
  // The ticker never ends by itself, so the count can reach 0 only if removing its object stops
  // it.
  r.scene.Remove(&r.host->gameObject());
  r.Frames(2);
  EXPECT_EQ(r.scene.routines().Count(), 0u);
}

TEST(Routines, StartedByNameWithArgument) {
  Rig r;
  // The lambda is no coroutine itself: it calls the member one, whose frame keeps the Host pointer
  // and its own copy of the seconds.
  r.host->RegisterRoutine("WaitGame", [h = r.host](const Arg& a) { return h->WaitGame(a.AsFloat()); });
  EXPECT_TRUE(r.host->StartRoutine("WaitGame", 0.5f));
  EXPECT_FALSE(r.host->StartRoutine("Nope"));
  r.Frames(30);
  ASSERT_EQ(r.host->marks.size(), 1u);
  EXPECT_NEAR(r.host->marks[0], 0.5, 0.021);
}

TEST(Routines, ThousandsWaitWithoutAllocatingPerFrame) {
  ASSERT_TRUE(AllocCounter::Enabled()) << "this test links the counting allocator";
  Rig r;
  // The whole test runs 105 frames, or 2.1 s, so no wait of 100 s can end and disturb the count.
  for (int i = 0; i < 2000; ++i) r.host->StartRoutine(r.host->WaitGame(100.0f));
  r.Frames(5);  // the first frames may size what they need
  const uint64_t before = AllocCounter::Count();
  r.Frames(100);
  EXPECT_EQ(AllocCounter::Count() - before, 0u) << "waiting routines cost no allocation per frame";
  EXPECT_EQ(r.scene.routines().Count(), 2000u);
  EXPECT_TRUE(r.host->marks.empty()) << "none has finished its 100 s";
}

}  // namespace
}  // namespace zn
