// A traffic car on real car physics stops at a red light and goes at green.
#include "content/CityCars.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/traffic/TrafficFixture.h"
#include "traffic/TrafficSpawner.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarSpec.h"

namespace Zarnet::testing {
namespace {

TEST(LightStop, StopsAtRedBeforeTheJunctionAndGoesAtGreen) {
  TrafficStage st;
  zn::content::RegisterCarTemplates(st.scene, CarDataDir());
  st.scene.BeginBatch();
  zn::GameObject* ground = st.scene.CreateObject("ground");
  ground->SetTag("street");
  ground->transform().SetPosition({0, -0.5f, 100});
  ground->AddComponent<zn::BoxCollider>(zn::Vec3(100, 1, 400));
  zn::GameObject* a = st.Road("a", {{0, 0, 0}, {0, 0, 25}, {0, 0, 50}, {0, 0, 75}, {0, 0, 100}});
  zn::GameObject* b = st.Road("b", {{0, 0, 124}, {0, 0, 150}, {0, 0, 175}, {0, 0, 200}});
  zn::GameObject* j = st.scene.CreateObject("junction");
  j->transform().SetPosition({0, 0, 112});
  auto* w = j->AddComponent<WaysControl>();
  w->ways = 2;
  w->way1 = st.Waypoint(a, 4);
  w->way2 = st.Waypoint(b, 0);
  w->way1Mode = w->way2Mode = 1;
  for (zn::GameObject* r : {a, b}) {
    st.NodeOf(st.Waypoint(r, 0))->nodeState = kNextPoint;
    st.NodeOf(st.Waypoint(r, r->transform().childCount() - 1))->nodeState = kPreviousPoint;
  }
  st.NodeOf(st.Waypoint(a, 4))->nextNode = j;
  st.NodeOf(st.Waypoint(b, 0))->previousNode = j;
  zn::GameObject* end = st.Waypoint(a, 4);
  st.NodeOf(end)->trafficMode = TrafficMode::Stop;
  auto* spawner = st.scene.CreateObject("traffic")->AddComponent<TrafficSpawner>();
  spawner->maxVehicles = 0;  // this test places its one car itself
  st.scene.EndBatch();
  st.Frames(2);
  AIVehicle* car = spawner->SpawnAt(*st.NodeOf(st.Waypoint(a, 1)), true, "Car_sedan");
  ASSERT_NE(car, nullptr);
  st.RunUntil(20.0);
  const zn::Vec3 front = car->raycastPoint->transform().position();
  EXPECT_LT(glm::length(car->rb->velocity()), 0.3f);
  EXPECT_EQ(car->currentNode.get(), end);
  EXPECT_TRUE(car->trafficStop);
  EXPECT_GT(front.z, 85.0f);   // it came up to the light
  EXPECT_LT(front.z, 102.0f);  // and stopped short of the junction
  st.NodeOf(end)->trafficMode = TrafficMode::Go;
  st.RunUntil(32.0);
  EXPECT_GT(car->transform().position().z, 130.0f);  // through the junction and on down the road
  EXPECT_EQ(car->currentNode->transform().parent(), &b->transform());
}

}  // namespace
}  // namespace Zarnet::testing
