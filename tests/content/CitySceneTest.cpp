// The city instantiated into a scene: colliders where the layout says, the layout offered to
// the game, markers for the population, and a navigation mesh that keeps out of buildings.
#include <gtest/gtest.h>

#include <memory>

#include "CityTestUtil.h"
#include "content/city/CityComponents.h"
#include "content/city/CityNav.h"
#include "content/city/CityScene.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scenes/Runtime.h"

namespace zn::content {
namespace {

using test::Flat;

/// A smaller walled town from the same generator keeps the fixture quick.
CityParams SmallTown() {
  CityParams p;
  p.boundsMin = {-700.0f, -600.0f};
  p.boundsMax = {700.0f, 450.0f};
  return p;
}

class CityScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    layout_ = new CityLayout(GenerateCity(5, SmallTown()));
    RuntimeDef def;  // the scene and its physics; nothing drawn, animated or heard
    def.seed = 5;
    def.renderer = def.animation = def.ui = def.sounds = false;
    def.audio = RuntimeDef::Audio::None;
    runtime_ = new Runtime(def);
    runtime_->LoadScene("city", [](Scene& s) { stats_ = BuildCity(s, *layout_); });
    scene_ = &runtime_->scene();
    world_ = runtime_->physics();
  }
  static void TearDownTestSuite() {
    delete runtime_;
    delete layout_;
  }
  /// Height of the first thing below (x, z) from 200 m up; −100 when nothing.
  static float GroundBelow(Vec2 p) {
    RaycastHit hit;
    if (!world_->Raycast({p.x, 200.0f, p.y}, {0, -1, 0}, 400.0f, hit)) return -100.0f;
    return hit.point.y;
  }
  static CityLayout* layout_;
  static Runtime* runtime_;
  static Scene* scene_;
  static PhysicsWorld* world_;
  static CityBuildStats stats_;
};
CityLayout* CityScene::layout_ = nullptr;
Runtime* CityScene::runtime_ = nullptr;
Scene* CityScene::scene_ = nullptr;
PhysicsWorld* CityScene::world_ = nullptr;
CityBuildStats CityScene::stats_;

TEST_F(CityScene, CollidersStandWhereTheLayoutPutsThings) {
  const CityLayout& c = *layout_;
  EXPECT_EQ(world_->colliderCount(), stats_.colliders);
  EXPECT_NEAR(GroundBelow(Flat(c.playerSpawn.position)), c.playerSpawn.position.y, 0.02f);
  for (const Road& r : c.roads) {
    Vec3 mid = r.waypoints[r.waypoints.size() / 2];
    EXPECT_NEAR(GroundBelow(Flat(mid) + Vec2(0.3f, 0.3f)), 0.0f, 0.05f) << "road " << r.street;
  }
  for (size_t k = 0; k < c.buildings.size(); k += 7) {
    const Building& b = c.buildings[k];
    float top = GroundBelow(b.footprint.center());
    EXPECT_GE(top, b.height - 0.05f);
    EXPECT_LE(top, b.height + 0.5f * std::min(b.footprint.size().x, b.footprint.size().y));
  }
  // Off the bridges the river has no floor but its bed.
  const WaterArea& river = c.water.front();
  int bedHits = 0;
  for (float x = river.area.min.x + 10.0f; x < river.area.max.x; x += 37.0f) {
    bool onBridge = false;
    for (const Road& r : c.roads) onBridge |= r.bridge && std::fabs(r.waypoints[0].x - x) < 25.0f;
    if (onBridge) continue;
    EXPECT_NEAR(GroundBelow({x, river.area.center().y}), river.bedHeight, 0.05f);
    ++bedHits;
  }
  EXPECT_GT(bedHits, 5);
  // The walls keep everything in.
  RaycastHit hit;
  Vec3 from{c.playerSpawn.position.x, 3.0f, c.bounds.min.y + 30.0f};
  EXPECT_TRUE(world_->Raycast(from, {0, 0, -1}, 60.0f, hit));
  // All along it: no gap anywhere in the collider.
  int missed = 0;
  for (float x = c.bounds.min.x + 5.0f; x < c.bounds.max.x - 5.0f; x += 3.7f)
    missed += !world_->Raycast({x, 3.0f, c.bounds.min.y + 30.0f}, {0, 0, -1}, 60.0f, hit);
  EXPECT_EQ(missed, 0) << "rays through the south wall";
}

// Along every bank a railing stops anyone walking up to the water (the quay drops to the bed,
// higher than a person climbs), except where a bridge meets the bank.
TEST_F(CityScene, RailingsLineEveryBankButLeaveTheBridgesOpen) {
  const CityLayout& c = *layout_;
  auto blocked = [&](Vec3 from, Vec3 dir) {
    RaycastHit hit;
    return world_->Raycast(from, dir, 2.0f, hit);
  };
  int checked = 0, bridgeEnds = 0;
  for (const WaterArea& w : c.water) {
    for (float x = w.area.min.x + 0.5f; x < w.area.max.x - 0.5f; x += 1.0f) {
      float deckCentre = 1e9f;  // a bridge this far from x, if any, crosses here
      bool nearDeck = false;
      for (const Road& r : c.roads) {
        if (!r.bridge || r.carriageway.min.y > w.area.min.y || r.carriageway.max.y < w.area.max.y) continue;
        const Street& st = c.streets[r.street];
        const float half = st.halfWidth + st.sidewalkWidth;
        if (std::fabs(x - st.coord) < half + 0.5f) nearDeck = true;
        if (std::fabs(x - st.coord) < 0.5f) deckCentre = st.coord;
      }
      for (float side : {-1.0f, 1.0f}) {
        const float edge = side < 0 ? w.area.min.y : w.area.max.y;
        const Vec3 from{x, 0.6f, edge + side * 1.2f}, towardWater{0, 0, -side};
        if (deckCentre < 1e8f) {
          EXPECT_FALSE(blocked(from, towardWater)) << "bridge at x " << x;
          ++bridgeEnds;
        } else if (!nearDeck) {
          EXPECT_TRUE(blocked(from, towardWater)) << "bank at x " << x << " z " << edge;
          ++checked;
        }
      }
    }
    if (w.area.size().x < 200.0f)  // a pond: its short sides too
      for (float z = w.area.min.y + 0.5f; z < w.area.max.y; z += 1.0f) {
        EXPECT_TRUE(blocked({w.area.min.x - 1.2f, 0.6f, z}, {1, 0, 0})) << "pond west side at z " << z;
        EXPECT_TRUE(blocked({w.area.max.x + 1.2f, 0.6f, z}, {-1, 0, 0})) << "pond east side at z " << z;
      }
  }
  EXPECT_GT(checked, 500);
  EXPECT_GT(bridgeEnds, 2);
}

TEST_F(CityScene, OffersTheLayoutMarkersAndSpawnToTheGame) {
  const CityLayout* service = scene_->Service<CityLayout>();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(HashLayout(*service), HashLayout(*layout_));
  std::vector<SpawnAreaMarker*> markers;
  scene_->FindObjectsOfType(markers);
  ASSERT_EQ(markers.size(), layout_->spawnAreas.size());
  for (size_t k = 0; k < markers.size(); ++k) {
    EXPECT_EQ(markers[k]->transform().position(), layout_->spawnAreas[k].center);
    EXPECT_EQ(markers[k]->radius, layout_->spawnAreas[k].radius);
  }
  GameObject* spawn = scene_->Find("PlayerSpawn");
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(spawn->transform().position(), layout_->playerSpawn.position);
  GameObject* camera = scene_->Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  // The camera looks along the street the player starts on.
  Vec3 look = Forward(camera->transform().rotation());
  Vec3 along = Forward(Euler(0.0f, layout_->playerSpawn.yaw, 0.0f));
  EXPECT_GT(glm::dot(glm::normalize(Vec3(look.x, 0, look.z)), along), 0.99f);
}

TEST_F(CityScene, NavigationFromTheCollidersKeepsOutOfBuildingsWaterAndOffRoofs) {
  const CityLayout& c = *layout_;
  const NavBuildInput input = GatherCityNavInput(*scene_, c);
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(input, CityNavSettings(), 2));
  NavHit hit;
  ASSERT_TRUE(mesh.SamplePosition(c.playerSpawn.position, hit, 0.5f));
  int buildingsChecked = 0;
  for (const Building& b : c.buildings) {
    const Rect inner = b.footprint.Shrunk(3.0f);
    if (inner.size().x < 1.0f || inner.size().y < 1.0f) continue;
    const Vec2 mid = b.footprint.center();
    ASSERT_FALSE(mesh.SamplePosition({mid.x, 0.15f, mid.y}, hit, 1.0f)) << "walkable inside a building";
    ++buildingsChecked;
  }
  EXPECT_GT(buildingsChecked, 20);
  // Random points: on the ground (never a roof, a wall top or the river bed) and never in water
  // off the bridges.
  auto onBridge = [&](float x) {
    for (const Road& r : c.roads) {
      const Street& s = c.streets[r.street];
      if (r.bridge && std::fabs(x - s.coord) < s.halfWidth + s.sidewalkWidth) return true;
    }
    return false;
  };
  auto inWater = [&](Vec3 p) {
    for (const WaterArea& w : c.water)
      if (w.area.Shrunk(0.5f).Contains(Flat(p)) && !onBridge(p.x)) return true;
    return false;
  };
  Random random(9);
  for (int i = 0; i < 3000; ++i) {
    Vec3 p;
    ASSERT_TRUE(mesh.RandomPoint(random, p, kNavWalkableMask));
    ASSERT_GT(p.y, -0.3f) << p.x << "," << p.z;
    ASSERT_LT(p.y, 0.5f) << p.x << "," << p.z;
    ASSERT_FALSE(inWater(p)) << p.x << "," << p.z;
  }
  // Across the river: a complete path, over a bridge.
  const WaterArea& river = c.water.front();
  NavHit south, north;
  ASSERT_TRUE(mesh.SamplePosition({c.playerSpawn.position.x, 0, river.area.min.y - 15.0f}, south, 30.0f));
  ASSERT_TRUE(mesh.SamplePosition({c.playerSpawn.position.x, 0, river.area.max.y + 15.0f}, north, 30.0f));
  NavPath path;
  ASSERT_EQ(mesh.CalculatePath(south.position, north.position, path), NavPathStatus::Complete);
  bool crossed = false;
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const Vec3 a = path.corners[i - 1], b = path.corners[i];
    for (float t = 0.0f; t <= 1.0f; t += 0.5f / std::max(1.0f, Distance(a, b))) {
      const Vec3 p = a + (b - a) * t;
      EXPECT_FALSE(inWater(p)) << p.x << "," << p.z;
      crossed |= river.area.Contains(Flat(p));
    }
  }
  EXPECT_TRUE(crossed);
}

}  // namespace
}  // namespace zn::content
