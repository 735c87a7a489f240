// The city layout as geometry: repeatable from its seed, inside the walls, nothing built on
// a street, on water or on another building.
#include <gtest/gtest.h>

#include <string>

#include "CityTestUtil.h"

namespace zn::content {
namespace {

using test::CityFor;
using test::Flat;
using test::kSeeds;

TEST(CityLayout, SameSeedSameCityOtherSeedOtherCity) {
  // Generates the same seed twice in full, since a cached layout would prove nothing about
  // repeatability.
  const uint64_t a = HashLayout(GenerateCity(42));
  EXPECT_EQ(a, HashLayout(GenerateCity(42)));
  EXPECT_NE(a, HashLayout(GenerateCity(43)));
  // The hash sees single values, not only counts.
  CityLayout moved = GenerateCity(42);
  // Half a metre on one building from the middle of the list leaves the counts as they were, so
  // the hash must take in the height itself.
  moved.buildings[moved.buildings.size() / 2].height += 0.5f;
  EXPECT_NE(a, HashLayout(moved));
}

TEST(CityLayout, HasEveryKindOfContent) {
  // The minimum amounts below are checked for the first seed alone; the CitySeed tests run for
  // each one.
  const CityLayout& c = CityFor(kSeeds[0]);
  EXPECT_GT(c.buildings.size(), 500u);
  EXPECT_GT(StreetLength(c), 30000.0f);  // minutes of driving
  EXPECT_GE(c.parks.size(), 1u);
  EXPECT_GE(c.water.size(), 1u);
  EXPECT_EQ(c.walls.size(), 4u);
  int bridges = 0, lights = 0, towers = 0, houses = 0;
  for (const Road& r : c.roads) bridges += r.bridge;
  for (const Junction& j : c.junctions) lights += j.lights;
  for (const Building& b : c.buildings) {
    // Comparisons add 1 or 0 to the counters. The limit is strict, so a building of exactly 60 is
    // not a tower.
    towers += b.height > 60.0f;
    houses += b.style == BuildingStyle::House;
  }
  EXPECT_GE(bridges, 3);
  EXPECT_GT(lights, 20);
  EXPECT_GT(towers, 5);   // a downtown
  EXPECT_GT(houses, 100);  // and suburbs
  EXPECT_FALSE(c.carSpawns.empty());
  EXPECT_FALSE(c.spawnAreas.empty());
  EXPECT_GE(c.missionPoints.size(), 10u);
  EXPECT_GE(c.pickupPoints.size(), 10u);
  EXPECT_GE(c.hiddenCarSpots.size(), 4u);
}

class CitySeed : public ::testing::TestWithParam<uint64_t> {};

TEST_P(CitySeed, EverythingInsideTheWalls) {
  const CityLayout& c = CityFor(GetParam());
  const Rect& b = c.bounds;
  // The default bounds are pinned exactly, 3500 by 2150, whatever the seed. Changing them in the
  // generator means changing them here.
  EXPECT_EQ(b.min, Vec2(-2000.0f, -1500.0f));
  EXPECT_EQ(b.max, Vec2(1500.0f, 650.0f));
  // Two opposite corners are enough, because both rectangles are aligned to the axes.
  auto inside = [&](const Rect& r, const std::string& what) {
    EXPECT_TRUE(b.Contains(r.min) && b.Contains(r.max)) << what << " at " << r.min.x << "," << r.min.y;
  };
  // Tests the position alone, so the extent of a tree, prop or car around it is not covered.
  auto point = [&](Vec3 p, const std::string& what) {
    EXPECT_TRUE(b.Contains(Flat(p))) << what << " at " << p.x << "," << p.z;
  };
  for (const Road& r : c.roads) {
    inside(r.carriageway, "road");
    for (Vec3 p : r.waypoints) point(p, "waypoint");
  }
  for (const Lane& l : c.lanes)
    for (Vec3 p : l.waypoints) point(p, "lane waypoint");
  for (const Junction& j : c.junctions) inside(j.box, "junction");
  for (const Sidewalk& s : c.sidewalks) inside(s.rect, "sidewalk");
  for (const Rect& r : c.lots) inside(r, "lot");
  for (const Building& x : c.buildings) inside(x.footprint, "building");
  for (const Rect& r : c.greenBelts) inside(r, "belt");
  for (const WaterArea& w : c.water) inside(w.area, "water");
  // Walls are stored as centre and full size, so half the size goes each way: centre 10 and size 2
  // span 9 to 11.
  for (const Wall& w : c.walls)
    inside(Rect{Flat(w.center - w.size * 0.5f), Flat(w.center + w.size * 0.5f)}, "wall");
  for (const Tree& t : c.trees) point(t.position, "tree");
  for (const StreetLamp& l : c.lamps) point(l.position, "lamp");
  for (const Prop& p : c.props) point(p.position, "prop");
  for (const CarSpawn& s : c.carSpawns) point(s.position, "car spawn");
  for (const SpawnArea& s : c.spawnAreas) point(s.center, "spawn area");
  point(c.playerSpawn.position, "player spawn");
}

TEST_P(CitySeed, NoBuildingOnAStreetWaterOrAnotherBuilding) {
  const CityLayout& c = CityFor(GetParam());
  // Everything a building must keep clear of, plus the buildings themselves.
  test::RectIndex index;
  // Runs parallel to the index: kind[id] names the rectangle added under id. The id is the size
  // before push_back, so the two statements in add must keep their order.
  std::vector<std::string> kind;
  auto add = [&](const Rect& r, const char* k) {
    index.Add(r, static_cast<int>(kind.size()));
    kind.push_back(k);
  };
  for (const Road& r : c.roads) add(r.carriageway, "carriageway");
  for (const Junction& j : c.junctions) add(j.box, "junction");
  for (const Sidewalk& s : c.sidewalks) add(s.rect, "sidewalk");
  for (const WaterArea& w : c.water) add(w.area, "water");
  for (const Park& p : c.parks) add(p.area, "park");
  for (const ParkingLot& p : c.parkingLots) add(p.area, "parking lot");
  for (const Rect& r : c.greenBelts) add(r, "green belt");
  // Ids from here on are buildings. They have to be added last, because the loop below starts at
  // this id and runs to the end; the earlier kinds are not compared with one another.
  const int firstBuilding = static_cast<int>(kind.size());
  for (const Building& b : c.buildings) add(b.footprint, "building");
  for (int k = firstBuilding; k < static_cast<int>(kind.size()); ++k) {
    const Rect& fp = index.rect(k);
    // Catches a footprint with no area or with swapped corners, apart from the overlap check.
    EXPECT_GT(fp.size().x, 0.0f);
    EXPECT_GT(fp.size().y, 0.0f);
    for (int other : index.Near(fp)) {
      // A building overlaps itself, so its own id is skipped. Two buildings that collide can be
      // reported twice, once from each side.
      if (other == k) continue;
      EXPECT_FALSE(fp.Overlaps(index.rect(other))) << "building " << (k - firstBuilding) << " at " << fp.min.x
                                                   << "," << fp.min.y << " overlaps a " << kind[other];
    }
  }
}

TEST_P(CitySeed, TreesStandClearOfBuildingsWaterAndStreets) {
  const CityLayout& c = CityFor(GetParam());
  test::RectIndex index;
  int n = 0;
  // Sidewalks and parks are left out on purpose of this index, as trees may stand on them.
  for (const Building& b : c.buildings) index.Add(b.footprint, n++);
  for (const WaterArea& w : c.water) index.Add(w.area, n++);
  for (const Road& r : c.roads) index.Add(r.carriageway, n++);
  for (const Junction& j : c.junctions) index.Add(j.box, n++);
  for (const Tree& t : c.trees) {
    // A square one metre wide stands for the trunk: a tree at (10, 20) covers 9.5 to 10.5 by 19.5
    // to 20.5. The crown may reach over a street or roof.
    Rect trunk{Flat(t.position) - Vec2(0.5f), Flat(t.position) + Vec2(0.5f)};
    for (int other : index.Near(trunk))
      EXPECT_FALSE(trunk.Overlaps(index.rect(other))) << "tree at " << t.position.x << "," << t.position.z;
  }
}

// Runs each CitySeed test once per entry of kSeeds, with the entry arriving through GetParam().
INSTANTIATE_TEST_SUITE_P(Seeds, CitySeed, ::testing::ValuesIn(test::kSeeds));

}  // namespace
}  // namespace zn::content
