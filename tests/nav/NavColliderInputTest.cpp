#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavColliderInput.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/nav/NavTestWorld.h"

namespace zn {
namespace {

using namespace navtest;

constexpr int kWaterLayer = 4;

// The test world made of colliders as a scene would hold them: a ground mesh, a building box,
// a water trigger, a low step box, and a crate with a body that must not count.
void BuildColliderScene(Scene& scene) {
  GameObject* ground = scene.CreateObject("Ground");
  const float h = kHalfGround;
  ground->AddComponent<MeshCollider>(
      std::vector<Vec3>{{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}},
      std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
  GameObject* building = scene.CreateObject("Building");
  building->transform().SetPosition({0, kBuildingHeight * 0.5f, 0});
  building->transform().SetLocalScale({2 * kHalfBuilding, kBuildingHeight, 2 * kHalfBuilding});
  building->AddComponent<BoxCollider>(Vec3(1.0f));
  GameObject* water = scene.CreateObject("Pond");
  water->SetLayer(kWaterLayer);
  water->transform().SetPosition(kPondCentre);
  water->AddComponent<BoxCollider>(Vec3(2 * kHalfPond, 1.0f, 2 * kHalfPond))->SetTrigger(true);
  GameObject* step = scene.CreateObject("Step");
  step->transform().SetPosition({-20, 0.1f, 20});
  step->AddComponent<BoxCollider>(Vec3(6.0f, 0.2f, 6.0f));
  GameObject* crate = scene.CreateObject("Crate");
  crate->transform().SetPosition({-20, 0.5f, -20});
  crate->AddComponent<Rigidbody>();
  crate->AddComponent<BoxCollider>(Vec3(4.0f));
}

TEST(NavColliderInputTest, StaticCollidersBecomeAMeshThatAvoidsBuildingsAndWater) {
  Scene scene("colliders", 1);
  BuildColliderScene(scene);
  NavBuildInput in;
  NavGatherOptions opt;
  opt.waterLayerMask = 1u << kWaterLayer;
  GatherStaticColliders(scene, in, opt);
  EXPECT_EQ(in.triangleCount(), 2u + 12u + 12u);  // ground, building, step; no crate
  ASSERT_EQ(in.volumes.size(), 2u);               // building footprint, pond
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(in, TestSettings(), 2));

  NavPath path;
  ASSERT_EQ(mesh.CalculatePath({-15, 0, 0}, {15, 0, 0}, path), NavPathStatus::Complete);
  for (size_t i = 1; i < path.corners.size(); ++i)
    EXPECT_FALSE(SegmentCrossesSquare(path.corners[i - 1], path.corners[i], Vec3(0.0f), kHalfBuilding));
  NavHit hit;
  ASSERT_TRUE(mesh.SamplePosition(kPondCentre, hit, 6.0f));
  EXPECT_FALSE(InsideSquare(hit.position, kPondCentre, kHalfPond));
  // The step's top is walkable; the crate (a body) leaves the ground under it walkable.
  ASSERT_TRUE(mesh.SamplePosition({-20, 0.2f, 20}, hit, 0.5f));
  EXPECT_NEAR(hit.position.y, 0.2f, 0.25f);
  ASSERT_TRUE(mesh.SamplePosition({-20, 0, -20}, hit, 0.3f));
  Random random(3);
  for (int i = 0; i < 500; ++i) {
    Vec3 p;
    ASSERT_TRUE(mesh.RandomPoint(random, p));
    EXPECT_LT(p.y, 0.5f);
    EXPECT_FALSE(InBuilding(p));
    EXPECT_FALSE(InsideSquare(p, kPondCentre, kHalfPond));
  }
}

TEST(NavColliderInputTest, LayerMaskAndInactiveObjectsAreLeftOut) {
  Scene scene("colliders", 1);
  BuildColliderScene(scene);
  scene.Find("Step")->SetLayer(9);
  scene.Find("Building")->SetActive(false);
  NavBuildInput in;
  NavGatherOptions opt;
  opt.layerMask = ~(1u << 9);
  GatherStaticColliders(scene, in, opt);
  EXPECT_EQ(in.triangleCount(), 2u);  // the ground only
  EXPECT_TRUE(in.volumes.empty());    // the pond is no water without the water mask
}

}  // namespace
}  // namespace zn
