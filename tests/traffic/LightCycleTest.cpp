// The junction's light cycle and the lamps of its light posts, driven frame by frame.
#include <array>

#include "tests/traffic/TrafficFixture.h"

namespace Zarnet::testing {
namespace {

using M = TrafficMode;
constexpr M G = M::Go, W = M::Wait, S = M::Stop;

/// A junction at the origin with three road ends: the end of a road arriving from the west
/// (way1), the start of a road leaving north (way2) and the start of one leaving east (way3).
struct JunctionStage : TrafficStage {
  zn::GameObject* west = nullptr;
  zn::GameObject* north = nullptr;
  zn::GameObject* east = nullptr;
  WaysControl* junction = nullptr;

  JunctionStage(bool active, int ways, std::array<int, 3> phases, int phaseCount = 2, float green = 10.0f) {
    scene.BeginBatch();
    west = Road("west", {{-80, 0, 0}, {-55, 0, 0}, {-30, 0, 0}, {-12, 0, 0}});
    north = Road("north", {{0, 0, 12}, {0, 0, 40}});
    east = Road("east", {{12, 0, 0}, {50, 0, 0}});
    zn::GameObject* j = scene.CreateObject("junction");
    junction = j->AddComponent<WaysControl>();
    junction->ways = ways;
    junction->TCActive = active;
    junction->trafficNumbers = phases;
    junction->TrafficWays = phaseCount;
    junction->TrafficTime = green;
    junction->way1 = Waypoint(west, 3);
    junction->way2 = Waypoint(north, 0);
    junction->way3 = Waypoint(east, 0);
    scene.EndBatch();
  }
  std::array<M, 3> Modes() const {
    return {NodeOf(Waypoint(west, 3))->trafficMode, NodeOf(Waypoint(north, 0))->trafficMode,
            NodeOf(Waypoint(east, 0))->trafficMode};
  }
};

struct Check {
  double at;  // game seconds
  std::array<M, 3> modes;
};

struct CycleCase {
  const char* name;
  bool active;
  int ways;
  std::array<int, 3> phases;
  int phaseCount;
  std::vector<Check> checks;
};

// Green 10 s per phase, then 3 s of amber: phase 1 runs [0, 10), amber [10, 13), phase 2
// [13, 23), amber [23, 26), then phase 1 (or 3) again.
const CycleCase kCycles[] = {
    {"inactive junction stays Go", false, 3, {1, 2, 0}, 2,
     {{1, {G, G, G}}, {11, {G, G, G}}, {14, {G, G, G}}, {30, {G, G, G}}}},
    {"two phases with amber between", true, 2, {1, 2, 0}, 2,
     {{0.5, {G, S, G}}, {9.5, {G, S, G}}, {10.5, {W, W, G}}, {12.5, {W, W, G}}, {13.5, {S, G, G}},
      {22.5, {S, G, G}}, {23.5, {W, W, G}}, {26.5, {G, S, G}}}},
    {"an end in two phases shows the later phase's rule", true, 3, {1 | 4, 2 | 4, 0}, 2,
     {{1, {G, S, S}}, {11, {W, W, W}}, {14, {S, G, G}}, {24, {W, W, W}}, {27, {G, S, S}}}},
    {"three phases wrap to the first", true, 3, {1, 2, 4}, 3,
     {{1, {G, S, S}}, {14, {S, G, S}}, {27, {S, S, G}}, {37, {W, W, W}}, {40, {G, S, S}}}},
};

TEST(LightCycle, ModesOverTime) {
  for (const CycleCase& c : kCycles) {
    SCOPED_TRACE(c.name);
    JunctionStage st(c.active, c.ways, c.phases, c.phaseCount);
    for (const Check& k : c.checks) {
      st.RunUntil(k.at);
      SCOPED_TRACE(k.at);
      EXPECT_EQ(st.Modes(), k.modes);
    }
  }
}

TEST(LightCycle, OnlyListedEndsAreWritten) {
  JunctionStage inactive(false, 3, {1, 2, 0});
  JunctionStage twoOfThree(true, 3, {1, 2, 0});
  inactive.RunUntil(15);
  twoOfThree.RunUntil(15);
  for (zn::GameObject* end : {inactive.Waypoint(inactive.west, 3), inactive.Waypoint(inactive.north, 0),
                              inactive.Waypoint(inactive.east, 0)})
    EXPECT_FALSE(inactive.NodeOf(end)->trafficNode);
  EXPECT_TRUE(twoOfThree.NodeOf(twoOfThree.Waypoint(twoOfThree.west, 3))->trafficNode);
  EXPECT_TRUE(twoOfThree.NodeOf(twoOfThree.Waypoint(twoOfThree.north, 0))->trafficNode);
  EXPECT_FALSE(twoOfThree.NodeOf(twoOfThree.Waypoint(twoOfThree.east, 0))->trafficNode);
  EXPECT_EQ(twoOfThree.Modes()[2], G);
}

TEST(LightCycle, FreezesBeyond300AndResumes) {
  JunctionStage st(true, 2, {1, 2, 0});
  st.RunUntil(8.0);
  const float left = st.junction->TrafficTimer;
  EXPECT_NEAR(left, 2.0f, 0.05f);
  st.player->transform().SetPosition({301, 0, 0});
  st.RunUntil(40.0);
  EXPECT_EQ(st.junction->TrafficTimer, left);
  EXPECT_EQ(st.junction->TrafficNumber, 1);
  EXPECT_EQ(st.Modes()[0], G);
  EXPECT_EQ(st.Modes()[1], S);
  // Exactly 300 away counts as near: the cycle picks up where it stopped.
  st.player->transform().SetPosition({0, 0, 300});
  st.RunUntil(40.0 + left + 0.5);
  EXPECT_EQ(st.Modes()[0], W);
  st.RunUntil(40.0 + left + 3.5);
  EXPECT_EQ(st.Modes()[0], S);
  EXPECT_EQ(st.Modes()[1], G);
  EXPECT_EQ(st.junction->TrafficNumber, 2);
}

/// A light post showing the west road's end.
struct LampStage : JunctionStage {
  TrafficLight* light = nullptr;
  zn::GameObject *red = nullptr, *yellow = nullptr, *green = nullptr;
  explicit LampStage(bool active) : JunctionStage(active, 2, {1, 2, 0}) {
    scene.BeginBatch();
    zn::GameObject* post = scene.CreateObject("post");
    light = post->AddComponent<TrafficLight>();
    light->currentNode = Waypoint(west, 3);
    red = scene.CreateObject("red", &post->transform());
    yellow = scene.CreateObject("yellow", &post->transform());
    green = scene.CreateObject("green", &post->transform());
    light->redLight = red;
    light->yellowLight = yellow;
    light->greenLight = green;
    scene.EndBatch();
  }
  std::array<bool, 3> Lit() const { return {red->activeSelf(), yellow->activeSelf(), green->activeSelf()}; }
};

TEST(TrafficLightLamps, ShowTheModeNearAndNothingFar) {
  using L = std::array<bool, 3>;  // red, yellow, green
  LampStage st(true);
  const zn::Vec3 node = st.Waypoint(st.west, 3)->transform().position();
  st.player->transform().SetPosition(node + zn::Vec3(0, 0, 199));
  st.RunUntil(1);
  EXPECT_EQ(st.Lit(), (L{false, false, true}));
  // Out of 200 units, all dark; the junction itself is still within 300 and keeps cycling.
  st.player->transform().SetPosition(node + zn::Vec3(0, 0, 201));
  st.RunUntil(2);
  EXPECT_EQ(st.Lit(), (L{false, false, false}));
  st.RunUntil(11);
  EXPECT_EQ(st.Lit(), (L{false, false, false}));
  st.player->transform().SetPosition(node);
  st.RunUntil(11.5);
  EXPECT_EQ(st.Lit(), (L{false, true, false}));
  st.RunUntil(14);
  EXPECT_EQ(st.Lit(), (L{true, false, false}));
}

// A switched-off post leaves its lamps as they are; switched on again it shows the mode.
TEST(TrafficLightLamps, ASwitchedOffPostLeavesItsLamps) {
  using L = std::array<bool, 3>;
  LampStage st(true);
  st.RunUntil(1);
  ASSERT_EQ(st.Lit(), (L{false, false, true}));
  st.light->SetEnabled(false);
  st.RunUntil(14);
  EXPECT_EQ(st.Lit(), (L{false, false, true})) << "the junction went red meanwhile";
  st.light->SetEnabled(true);
  st.RunUntil(14.1);
  EXPECT_EQ(st.Lit(), (L{true, false, false}));
  st.light->gameObject().SetActive(false);
  st.light->gameObject().SetActive(true);
  st.RunUntil(27);
  EXPECT_EQ(st.Lit(), (L{false, false, true}));
}

TEST(TrafficLightLamps, InactiveJunctionShowsGreen) {
  using L = std::array<bool, 3>;
  LampStage st(false);
  st.RunUntil(12);
  EXPECT_EQ(st.Lit(), (L{false, false, true}));
}

// A player coming from far off at a steady speed, straight at the point or past it at a
// distance, and one that jumps: the light or the junction must react on the first frame the
// player is within reach, and not a frame before.
struct Approach {
  const char* name;
  zn::Vec3 from;      // relative to the watched point
  zn::Vec3 velocity;  // metres per second
  zn::Vec3 jumpTo;    // after the run, relative to the watched point
};
const Approach kApproaches[] = {
    {"walking in", {0, 0, 215}, {0, 0, -2}, {0, 0, 150}},
    {"driving fast", {-600, 0, 40}, {60, 0, 0}, {400, 0, 0}},
    {"passing by", {-450, 0, 190}, {45, 0, 0}, {10, 0, 0}},
};

TEST(TrafficLightLamps, LightTheFrameThePlayerComesWithin200) {
  for (const Approach& a : kApproaches) {
    SCOPED_TRACE(a.name);
    LampStage st(false);  // an inactive junction shows Go: green is lit while near
    const zn::Vec3 node = st.Waypoint(st.west, 3)->transform().position();
    st.player->transform().SetPosition(node + a.from);
    for (int f = 0; f < 1000; ++f) {
      st.Frames(1);
      const float d = zn::Distance(st.player->transform().position(), node);
      ASSERT_EQ(st.Lit()[2], d <= 200.0f) << "frame " << f << " at " << d << " m";
      st.player->transform().SetPosition(st.player->transform().position() + a.velocity * 0.02f);
    }
    st.player->transform().SetPosition(node + a.jumpTo);
    st.Frames(1);
    EXPECT_EQ(st.Lit()[2], glm::length(a.jumpTo) <= 200.0f);
  }
}

TEST(LightCycle, RunsTheFrameThePlayerComesWithin300) {
  for (const Approach& a : kApproaches) {
    SCOPED_TRACE(a.name);
    JunctionStage st(true, 2, {1, 2, 0}, 2, 1000.0f);  // one long green: the timer just runs
    const zn::Vec3 centre = st.junction->transform().position();
    const zn::Vec3 scale(1.5f);  // the same courses, half as far again
    st.player->transform().SetPosition(centre + a.from * scale);
    float last = -1.0f;
    for (int f = 0; f < 1000; ++f) {
      const float d = zn::Distance(st.player->transform().position(), centre);
      st.Frames(1);
      const float now = st.junction->TrafficTimer;
      if (last >= 0.0f) {
        ASSERT_EQ(now < last, d <= 300.0f) << "frame " << f << " at " << d << " m";
      }
      last = now;
      st.player->transform().SetPosition(st.player->transform().position() + a.velocity * scale * 0.02f);
    }
    st.player->transform().SetPosition(centre + a.jumpTo * scale);
    st.Frames(1);
    EXPECT_EQ(st.junction->TrafficTimer < last, glm::length(a.jumpTo * scale) <= 300.0f);
  }
}

}  // namespace
}  // namespace Zarnet::testing
