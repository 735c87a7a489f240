// The traffic driver's route through the road graph: arrivals, junction exits, light stops,
// lane offsets and the end of a road, on a vehicle moved by hand step by step.
#include "tests/traffic/TrafficFixture.h"
#include "vehicles/AIVehicle.h"

namespace Zarnet::testing {
namespace {

/// Two roads meeting at a junction at the origin: "in" arrives from the west (its last
/// waypoint is way1), "out" leaves east (its first is way2), and a third road "north" starts
/// there too (way3). A vehicle record without a car controller stands on "in".
struct RouteStage : TrafficStage {
  zn::GameObject *in = nullptr, *out = nullptr, *north = nullptr, *junction = nullptr;
  WaysControl* w = nullptr;
  AIVehicle* v = nullptr;
  zn::GameObject* front = nullptr;

  explicit RouteStage(int ways = 3) {
    scene.BeginBatch();
    in = Road("in", {{-100, 0, 0}, {-75, 0, 0}, {-50, 0, 0}, {-12, 0, 0}});
    out = Road("out", {{12, 0, 0}, {40, 0, 0}, {70, 0, 0}});
    north = Road("north", {{0, 0, 12}, {0, 0, 40}, {0, 0, 70}});
    junction = scene.CreateObject("junction");
    w = junction->AddComponent<WaysControl>();
    w->ways = ways;
    w->way1 = Waypoint(in, 3);
    w->way2 = Waypoint(out, 0);
    w->way3 = Waypoint(north, 0);
    w->way1Mode = w->way2Mode = w->way3Mode = 1;
    for (zn::GameObject* r : {in, out, north}) {
      NodeOf(Waypoint(r, 0))->nodeState = kNextPoint;
      NodeOf(Waypoint(r, r->transform().childCount() - 1))->nodeState = kPreviousPoint;
    }
    NodeOf(Waypoint(in, 3))->nextNode = junction;
    NodeOf(Waypoint(out, 0))->previousNode = junction;
    NodeOf(Waypoint(north, 0))->previousNode = junction;
    zn::GameObject* car = scene.CreateObject("car");
    v = car->AddComponent<AIVehicle>();
    front = scene.CreateObject("front", &car->transform());
    front->transform().SetLocalPosition({0, 0, 2});
    v->raycastPoint = front;
    v->health = 1000;
    scene.EndBatch();
    Frames(1);
  }
  /// Puts the car (facing +X) so that its front is at `p`.
  void FrontAt(zn::Vec3 p) {
    v->transform().SetPositionAndRotation(p - zn::Vec3(2, 0, 0), zn::Euler(0, 90, 0));
  }
  void Drive(zn::GameObject* current, zn::GameObject* next, const char* statue) {
    v->currentNode = current;
    v->nextNode = next;
    v->myStatue = statue;
    v->wayMove = WayMove::Left;
    v->Init();
  }
};

TEST(DriverRoute, TwoWayJunctionAlwaysLeavesByTheOtherEnd) {
  RouteStage st(2);
  st.v->lastNode = st.Waypoint(st.in, 3);
  for (int k = 0; k < 50; ++k) EXPECT_EQ(st.v->RandomWay(st.junction, 2), st.Waypoint(st.out, 0));
  EXPECT_EQ(st.v->randomWays, 2);
}

TEST(DriverRoute, ExitsOtherThanTheArrivalAreAllTaken) {
  RouteStage st(3);
  st.v->lastNode = st.Waypoint(st.in, 3);
  int outs = 0, norths = 0;
  for (int k = 0; k < 200; ++k) {
    zn::GameObject* e = st.v->RandomWay(st.junction, 3);
    ASSERT_NE(e, st.Waypoint(st.in, 3));
    outs += e == st.Waypoint(st.out, 0);
    norths += e == st.Waypoint(st.north, 0);
  }
  EXPECT_EQ(outs + norths, 200);
  EXPECT_GT(outs, 60);
  EXPECT_GT(norths, 60);
}

// Which way the vehicle drives a road it enters: forward from its first waypoint, or from
// its far end backwards on a two-way road; one-way roads are always driven forward.
TEST(DriverRoute, DirectionOnTheExitRoad) {
  struct Case {
    const char* name;
    int exitWay;     // 1: the far end of "in" (waypoint "4"), 2: the start of "out"
    int mode;        // wayMode of that end
    WayMove expect;
    const char* statue;
  };
  const Case cases[] = {
      {"start of a two-way road", 2, 1, WayMove::Left, kNextPoint},
      {"far end of a two-way road", 1, 1, WayMove::Right, kPreviousPoint},
      {"far end of a one-way road", 1, 0, WayMove::Left, kPreviousPoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RouteStage st(2);
    st.w->way1Mode = c.exitWay == 1 ? c.mode : 1;
    st.w->way2Mode = c.exitWay == 2 ? c.mode : 1;
    // Arriving from the other end: the only exit left is the one under test.
    st.v->lastNode = c.exitWay == 1 ? st.Waypoint(st.out, 0) : st.Waypoint(st.in, 3);
    zn::GameObject* e = st.v->RandomWay(st.junction, 2);
    EXPECT_EQ(e, c.exitWay == 1 ? st.Waypoint(st.in, 3) : st.Waypoint(st.out, 0));
    EXPECT_EQ(st.v->wayMove, c.expect);
    EXPECT_EQ(st.v->oneWay, c.mode == 0);
    EXPECT_EQ(st.v->myStatue, c.statue);
  }
}

TEST(DriverRoute, StopsAtRedOnlyWhenArrivingAndGoesTheStepItTurnsGreen) {
  RouteStage st;
  zn::GameObject* end = st.Waypoint(st.in, 3);
  st.NodeOf(end)->trafficMode = TrafficMode::Stop;
  // Left the last junction through "in"'s first end: arriving at its far end, the light counts.
  st.Drive(st.Waypoint(st.in, 2), end, kNextPoint);
  st.FrontAt(end->transform().position() - zn::Vec3(8, 0, 0));
  st.Frames(1);
  EXPECT_EQ(st.v->currentNode.get(), end);
  EXPECT_EQ(st.v->nextNode.get(), st.junction);
  EXPECT_TRUE(st.v->AIBrake);
  EXPECT_TRUE(st.v->trafficStop);
  st.Frames(5);
  EXPECT_TRUE(st.v->AIBrake);
  st.NodeOf(end)->trafficMode = TrafficMode::Wait;
  st.Frames(1);
  EXPECT_TRUE(st.v->AIBrake);  // amber holds too
  st.NodeOf(end)->trafficMode = TrafficMode::Go;
  st.Frames(1);
  EXPECT_FALSE(st.v->AIBrake);
  EXPECT_FALSE(st.v->trafficStop);
  // The same light does not hold a car that came in through this very end.
  st.NodeOf(end)->trafficMode = TrafficMode::Stop;
  st.v->myStatue = kPreviousPoint;
  st.Frames(1);
  EXPECT_FALSE(st.v->AIBrake);
}

TEST(DriverRoute, ArrivesAtAJunctionAndPicksAnExit) {
  RouteStage st;
  zn::GameObject* end = st.Waypoint(st.in, 3);
  st.Drive(end, st.junction, kNextPoint);
  st.v->lastNode = st.Waypoint(st.in, 2);
  st.FrontAt({-5, 0, 0});
  st.Frames(1);
  EXPECT_EQ(st.v->currentNode.get(), st.junction);
  EXPECT_EQ(st.v->lastNode.get(), end);
  zn::GameObject* e = st.v->nextNode.get();
  EXPECT_TRUE(e == st.Waypoint(st.out, 0) || e == st.Waypoint(st.north, 0));
  EXPECT_TRUE(st.v->waysActive);
  // Still inside the junction: the exit is not drawn again.
  st.Frames(3);
  EXPECT_EQ(st.v->nextNode.get(), e);
}

TEST(DriverRoute, LeavesTrafficAtTheEndOfAForwardRoad) {
  RouteStage st;
  zn::GameObject* last = st.Waypoint(st.out, 2);
  st.Drive(st.Waypoint(st.out, 1), last, kNextPoint);
  st.FrontAt(last->transform().position());
  st.Frames(1);
  EXPECT_EQ(st.v->vehicleStatus, VehicleStatus::Player);
  EXPECT_FALSE(st.v->currentNode);
  EXPECT_FALSE(st.v->nextNode);
}

// Lane offsets drawn from a waypoint's width: anywhere across a one-way road, right of the
// line on a two-way one (3 to the width, widths clamped to 3..20).
TEST(DriverRoute, LaneOffsets) {
  struct Case {
    float width;
    bool oneWay;
    float lo, hi;
  };
  for (Case c : {Case{6.25f, false, 3.0f, 6.25f}, Case{2.0f, false, 3.0f, 3.0f}, Case{30.0f, false, 3.0f, 20.0f},
                 Case{5.0f, true, -5.0f, 5.0f}}) {
    SCOPED_TRACE(c.width);
    RouteStage st;
    Node n;
    n.widthDistance = c.width;
    st.v->oneWay = c.oneWay;
    float seenLo = 1e9f, seenHi = -1e9f;
    for (int k = 0; k < 300; ++k) {
      st.v->maxWidthDistance = -1.0f;  // forces a new draw
      st.v->RefreshLane(n);
      seenLo = std::min(seenLo, st.v->widthDistance);
      seenHi = std::max(seenHi, st.v->widthDistance);
    }
    EXPECT_GE(seenLo, c.lo);
    EXPECT_LE(seenHi, c.hi);
    EXPECT_LT(seenLo, c.lo + 0.25f * (c.hi - c.lo) + 1e-3f);
    EXPECT_GT(seenHi, c.hi - 0.25f * (c.hi - c.lo) - 1e-3f);
  }
}

TEST(DriverRoute, OutOfRangeWidthIsDrawnAgainAtEveryRefresh) {
  RouteStage st;
  Node n;
  n.widthDistance = 30.0f;
  st.v->oneWay = false;
  st.v->RefreshLane(n);
  int changes = 0;
  float last = st.v->widthDistance;
  for (int k = 0; k < 20; ++k) {
    st.v->RefreshLane(n);
    changes += st.v->widthDistance != last;
    last = st.v->widthDistance;
  }
  EXPECT_GT(changes, 15);
  n.widthDistance = 6.0f;
  st.v->RefreshLane(n);
  last = st.v->widthDistance;
  for (int k = 0; k < 20; ++k) st.v->RefreshLane(n);
  EXPECT_EQ(st.v->widthDistance, last);  // a width in range is drawn once
}

}  // namespace
}  // namespace Zarnet::testing
