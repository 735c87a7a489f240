// The city as graphs: every street reachable on foot, traffic able to drive on from every
// lane, junction data consistent with the roads, and the spawn points where they belong.
#include <gtest/gtest.h>

#include <numeric>
#include <queue>

#include "CityTestUtil.h"

namespace zn::content {
namespace {

using test::CityFor;
using test::Flat;

// Disjoint sets kept in one array, where a root is its own parent. With n = 3, Join(0, 1) sets
// parent[0] to 1, so Find(0) and Find(1) both give 1 while Find(2) still gives 2.
struct UnionFind {
  std::vector<int> parent;
  explicit UnionFind(int n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  // The assignment in the last branch hangs x directly under its root, so later lookups of the
  // same chain are short.
  int Find(int x) { return parent[x] == x ? x : parent[x] = Find(parent[x]); }
  // Links root to root, not a to b, so both whole sets merge. Joining two members of one set just
  // points the root at itself, which changes nothing.
  void Join(int a, int b) { parent[Find(a)] = Find(b); }
};

/// Every surface a pedestrian can stand on: sidewalks, carriageways, junction boxes.
struct WalkSurfaces {
  test::RectIndex index;
  int count = 0;
  // Ids run on from 0 across the three loops: sidewalks first, then carriageways, then junction
  // boxes. The light post and spawn tests rely on this order, taking an id below sidewalks.size()
  // for a sidewalk, so new surfaces must go after them.
  explicit WalkSurfaces(const CityLayout& c) {
    for (const Sidewalk& s : c.sidewalks) index.Add(s.rect, count++);
    for (const Road& r : c.roads) index.Add(r.carriageway, count++);
    for (const Junction& j : c.junctions) index.Add(j.box, count++);
  }
  /// Index of a surface containing p, or −1.
  int At(Vec2 p) const {
    // The query is a rectangle of no size at p. Near supplies candidates, and Contains makes the
    // exact decision.
    for (int k : index.Near(Rect{p, p}))
      if (index.rect(k).Contains(p)) return k;
    return -1;
  }
};

bool InsideAny(const std::vector<Building>& buildings, Vec2 p) {
  for (const Building& b : buildings)
    if (b.footprint.Contains(p)) return true;
  return false;
}

class CityGraph : public ::testing::TestWithParam<uint64_t> {};

TEST_P(CityGraph, EveryStreetAndSidewalkReachableOnFootFromThePlayer) {
  const CityLayout& c = CityFor(GetParam());
  WalkSurfaces walk(c);
  UnionFind uf(walk.count);
  // Surfaces whose rectangles touch become one walkable set. Should Near return k itself, that
  // join has no effect.
  for (int k = 0; k < walk.count; ++k)
    for (int other : walk.index.Near(walk.index.rect(k)))
      if (walk.index.rect(k).Touches(walk.index.rect(other))) uf.Join(k, other);
  // Must be fatal: a start of −1 would index before the beginning of the parent array below.
  int start = walk.At(Flat(c.playerSpawn.position));
  ASSERT_GE(start, 0) << "the player does not start on a street or sidewalk";
  int unreachable = 0;
  for (int k = 0; k < walk.count; ++k) unreachable += uf.Find(k) != uf.Find(start);
  EXPECT_EQ(unreachable, 0);
  // Both banks of the river are walkable, so the bridges do connect them.
  const Rect& river = c.water.front().area;
  // A bank counts when at least one sidewalk lies wholly on that side of the river's rectangle.
  // The y of these flat rectangles is the world's z.
  bool south = false, north = false;
  for (const Sidewalk& s : c.sidewalks) {
    south |= s.rect.max.y <= river.min.y;
    north |= s.rect.min.y >= river.max.y;
  }
  EXPECT_TRUE(south && north);
}

TEST_P(CityGraph, TrafficCanDriveOnFromEveryLaneToEveryLane) {
  const CityLayout& c = CityFor(GetParam());
  const int n = static_cast<int>(c.lanes.size());
  ASSERT_GT(n, 0);
  // The reversed graph: back[m] lists the lanes that lead into m.
  std::vector<std::vector<int>> back(n);
  for (int k = 0; k < n; ++k) {
    const Lane& lane = c.lanes[k];
    ASSERT_GE(lane.waypoints.size(), 2u);
    ASSERT_FALSE(lane.next.empty()) << "lane " << k << " dead-ends";
    for (int m : lane.next) {
      // Checked before m is used as an index into the lanes and into back.
      ASSERT_TRUE(m >= 0 && m < n);
      const Lane& next = c.lanes[m];
      EXPECT_EQ(next.fromJunction, lane.toJunction);
      EXPECT_NE(next.road, lane.road) << "no U-turns";
      // The hand-over crosses only the junction.
      EXPECT_LT(glm::length(next.waypoints.front() - lane.waypoints.back()), 60.0f);
      back[m].push_back(k);
    }
  }
  // Strongly connected: everything reachable from lane 0 and lane 0 reachable from everything.
  auto reach = [&](auto edges) {
    std::vector<char> seen(n, 0);
    std::queue<int> q;
    q.push(0);
    // Lanes are marked when queued, not when taken out, so a lane enters the queue once even if
    // several others lead to it.
    seen[0] = 1;
    while (!q.empty()) {
      int k = q.front();
      q.pop();
      for (int m : edges(k))
        if (!seen[m]) seen[m] = 1, q.push(m);
    }
    return std::count(seen.begin(), seen.end(), 1);
  };
  // Lane 0 reaches n lanes forwards, itself included; the next line finds n backwards. Together
  // they give a route from any a to any b, by way of lane 0.
  EXPECT_EQ(reach([&](int k) { return c.lanes[k].next; }), n);
  EXPECT_EQ(reach([&](int k) { return back[k]; }), n);
}

TEST_P(CityGraph, JunctionArmsMatchTheirRoadsAndLightsStandOnSidewalks) {
  const CityLayout& c = CityFor(GetParam());
  WalkSurfaces walk(c);
  // Counts how many junction arms name each road; the loop at the end expects exactly two.
  std::vector<int> endsSeen(c.roads.size(), 0);
  for (int jid = 0; jid < static_cast<int>(c.junctions.size()); ++jid) {
    const Junction& j = c.junctions[jid];
    ASSERT_GE(j.arms.size(), 2u);
    ASSERT_LE(j.arms.size(), 4u);
    int masks = 0;
    for (int k = 0; k < static_cast<int>(j.arms.size()); ++k) {
      const JunctionArm& a = j.arms[k];
      const Road& r = c.roads[a.road];
      EXPECT_EQ(a.roadStart ? r.startJunction : r.endJunction, jid);
      ++endsSeen[a.road];
      // The road's end waypoint sits on the stop line, between its two ends.
      Vec3 end = a.roadStart ? r.waypoints.front() : r.waypoints.back();
      Vec3 mid = (a.stopLineInner + a.stopLineOuter) * 0.5f;
      // Compares only the coordinate along the street: x for a west–east one, z otherwise. A
      // sideways offset between waypoint and stop line is not tested.
      float along = c.streets[r.street].westEast ? std::fabs(end.x - mid.x) : std::fabs(end.z - mid.z);
      EXPECT_LT(along, 0.01f);
      // Bit k of a phase mask stands for arm k of this junction.
      EXPECT_TRUE(j.phaseMasks[a.phase] & (1 << k));
      masks |= j.phaseMasks[a.phase];
      if (j.lights) {
        int under = walk.At(Flat(a.lightPost));
        EXPECT_TRUE(under >= 0 && under < static_cast<int>(c.sidewalks.size()))
            << "light post off the sidewalk at " << a.lightPost.x << "," << a.lightPost.z;
      }
    }
    // With four arms the target is (1 << 4) - 1 = 15, reached for example by masks 5 and 10. A bit
    // for an arm that doesn't exist breaks the equality too.
    EXPECT_EQ(masks, (1 << j.arms.size()) - 1) << "every arm belongs to a phase";
  }
  for (int e : endsSeen) EXPECT_EQ(e, 2) << "every road has a junction at both ends";
}

TEST_P(CityGraph, SpawnPointsOnStreetsAndNeverInsideBuildings) {
  const CityLayout& c = CityFor(GetParam());
  WalkSurfaces walk(c);
  const int sidewalks = static_cast<int>(c.sidewalks.size());
  auto onSidewalk = [&](Vec3 p) {
    int k = walk.At(Flat(p));
    return k >= 0 && k < sidewalks;
  };
  EXPECT_TRUE(onSidewalk(c.playerSpawn.position));
  EXPECT_FALSE(InsideAny(c.buildings, Flat(c.playerSpawn.position)));
  for (const CarSpawn& s : c.carSpawns) {
    const Road& road = c.roads[s.road];
    // The whole car (4.5 m long) is on its road, clear of the junctions.
    Vec2 fwd{std::sin(s.yaw * kDeg2Rad), std::cos(s.yaw * kDeg2Rad)};
    // Yaw 0 gives fwd (0, 1), towards +z, and yaw 90 gives (1, 0). The two points are the car's
    // nose and tail on its centre line; its width is not tested.
    for (float t : {-2.25f, 2.25f}) EXPECT_TRUE(road.carriageway.Contains(Flat(s.position) + fwd * t));
    EXPECT_FALSE(InsideAny(c.buildings, Flat(s.position)));
  }
  for (const SpawnArea& a : c.spawnAreas) {
    EXPECT_GT(a.radius, 1.0f);
    EXPECT_FALSE(InsideAny(c.buildings, Flat(a.center)));
  }
  for (const auto* list : {&c.missionPoints, &c.pickupPoints})
    for (const Placement& p : *list) EXPECT_TRUE(onSidewalk(p.position));
  // These spots may lie off the streets, so they are held only to being clear of buildings and
  // water.
  for (const Placement& p : c.hiddenCarSpots) {
    EXPECT_FALSE(InsideAny(c.buildings, Flat(p.position)));
    for (const WaterArea& w : c.water) EXPECT_FALSE(w.area.Contains(Flat(p.position)));
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CityGraph, ::testing::ValuesIn(test::kSeeds));

}  // namespace
}  // namespace zn::content
