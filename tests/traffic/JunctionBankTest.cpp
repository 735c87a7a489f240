// The junctions of a scene advance together from one bank: each keeps its own freeze, its own
// player, its place in creation order, and leaves and rejoins with its enable.
#include <array>

#include "tests/traffic/TrafficFixture.h"
#include "traffic/WaysControlBank.h"

namespace Zarnet::testing {
namespace {

using M = TrafficMode;
constexpr M G = M::Go, W = M::Wait, S = M::Stop;
constexpr float kGreen = 10.0f, kFrame = 1.0f / 50.0f;

/// Junctions at chosen places, each with two road ends: end A gets Go in phase 1, end B in phase 2.
struct BankStage : TrafficStage {
  struct Crossing {
    WaysControl* junction = nullptr;
    zn::GameObject *a = nullptr, *b = nullptr;
  };
  /// A junction at `at`; with `sharedA`, its end A is that waypoint (and its phase mask is
  /// `masks`).
  Crossing Add(zn::Vec3 at, zn::GameObject* sharedA = nullptr, std::array<int, 3> masks = {1, 2, 0}) {
    scene.BeginBatch();
    Crossing c;
    c.a = sharedA ? sharedA : Waypoint(Road("a", {at + zn::Vec3(-40, 0, 0), at + zn::Vec3(-12, 0, 0)}), 1);
    c.b = Waypoint(Road("b", {at + zn::Vec3(0, 0, 12), at + zn::Vec3(0, 0, 40)}), 0);
    zn::GameObject* o = scene.CreateObject("junction");
    o->transform().SetPosition(at);
    c.junction = o->AddComponent<WaysControl>();
    c.junction->ways = 2;
    c.junction->TCActive = true;
    c.junction->trafficNumbers = masks;
    c.junction->TrafficWays = 2;
    c.junction->TrafficTime = kGreen;
    c.junction->way1 = c.a;
    c.junction->way2 = c.b;
    scene.EndBatch();
    return c;
  }
  std::array<M, 2> Modes(const Crossing& c) const { return {NodeOf(c.a)->trafficMode, NodeOf(c.b)->trafficMode}; }
};

struct FreezeCase {
  const char* name;
  float distance;  // from the player, along x
  bool runs;
};

// Exactly 300 counts as near (the cycle runs); a hair beyond freezes.
const FreezeCase kFreeze[] = {
    {"at the player", 0.0f, true},      {"within reach", 250.0f, true}, {"at the edge", 300.0f, true},
    {"just beyond", 301.0f, false},     {"far across town", 1500.0f, false},
};

TEST(JunctionBank, EachJunctionFreezesByItsOwnDistance) {
  BankStage st;
  std::vector<BankStage::Crossing> cs;
  for (const FreezeCase& f : kFreeze) cs.push_back(st.Add({f.distance, 0, 0}));
  st.RunUntil(11.0);  // near ones: green over at 10 s, amber since
  for (size_t i = 0; i < cs.size(); ++i) {
    SCOPED_TRACE(kFreeze[i].name);
    if (kFreeze[i].runs) {
      EXPECT_EQ(cs[i].junction->TrafficTimer, 0.0f);
      EXPECT_EQ(st.Modes(cs[i]), (std::array<M, 2>{W, W}));
    } else {
      EXPECT_EQ(cs[i].junction->TrafficTimer, kGreen);
      EXPECT_EQ(st.Modes(cs[i]), (std::array<M, 2>{G, S}));
    }
  }
  // The player walks over to the farthest one: on its first near frame it has advanced by that
  // one frame, and the ones left behind beyond 300 keep what they had.
  st.player->transform().SetPosition({1500, 0, 0});
  st.Frames(1);
  EXPECT_NEAR(cs.back().junction->TrafficTimer, kGreen - kFrame, 1e-4f);
  EXPECT_EQ(st.Modes(cs.back()), (std::array<M, 2>{G, S}));
  const float amberLeft = cs[0].junction->TrafficWaitTimer;
  st.Frames(100);
  EXPECT_EQ(cs[0].junction->TrafficWaitTimer, amberLeft);
  EXPECT_EQ(st.Modes(cs[0]), (std::array<M, 2>{W, W}));
  EXPECT_NEAR(cs.back().junction->TrafficTimer, kGreen - 101 * kFrame, 1e-3f);
}

TEST(JunctionBank, EachJunctionFollowsItsOwnPlayer) {
  BankStage st;
  zn::GameObject* other = st.scene.CreateObject("other");
  other->transform().SetPosition({5000, 0, 0});
  BankStage::Crossing mine = st.Add({0, 0, 0});
  BankStage::Crossing theirs = st.Add({10, 0, 0});
  theirs.junction->player = other;  // before its start: kept
  st.RunUntil(5.0);
  EXPECT_NEAR(mine.junction->TrafficTimer, kGreen - 5.0f, 1e-3f);
  EXPECT_EQ(theirs.junction->TrafficTimer, kGreen);
  other->transform().SetPosition({20, 0, 0});
  st.Frames(1);
  EXPECT_NEAR(theirs.junction->TrafficTimer, kGreen - kFrame, 1e-4f);
}

TEST(JunctionBank, DisabledJunctionWaitsAndRejoinsInCreationOrder) {
  BankStage st;
  BankStage::Crossing first = st.Add({0, 0, 0});
  // A second junction sharing the first one's end A, which it sets to Stop in phase 1: of two
  // junctions writing one road end in a frame, the one made later has the last word.
  BankStage::Crossing second = st.Add({0, 0, 60}, first.a, {2, 1, 0});
  st.Frames(5);
  EXPECT_EQ(st.NodeOf(first.a)->trafficMode, S);
  first.junction->SetEnabled(false);
  const float held = first.junction->TrafficTimer;
  st.RunUntil(3.0);
  EXPECT_EQ(first.junction->TrafficTimer, held);
  first.junction->SetEnabled(true);
  st.Frames(1);
  EXPECT_NEAR(first.junction->TrafficTimer, held - kFrame, 1e-4f);
  EXPECT_EQ(st.NodeOf(first.a)->trafficMode, S);  // still the later junction's word
  // One removed at the end of a frame: the other keeps its cycle.
  st.scene.Remove(&first.junction->gameObject());
  st.RunUntil(11.0);
  EXPECT_EQ(st.Modes(second), (std::array<M, 2>{W, W}));
  ASSERT_NE(st.scene.Service<WaysControlBank>(), nullptr);
  EXPECT_EQ(st.scene.Service<WaysControlBank>()->size(), 1u);
}

}  // namespace
}  // namespace Zarnet::testing
