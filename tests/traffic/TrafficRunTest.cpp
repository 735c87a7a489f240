// Traffic on a small town for ten minutes of game time: cars stay on the streets, nobody
// waits at a junction longer than a light cycle unless a light holds it, and no car ends up
// inside another.
#include <cmath>
#include <cstdio>
#include <map>

#include "content/CityCars.h"
#include "content/CityTraffic.h"
#include "content/CityWater.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityLayout.h"
#include "content/city/CityScene.h"
#include "engine/core/GameStats.h"
#include "tests/traffic/TrafficFixture.h"
#include "traffic/TrafficSensor.h"
#include "traffic/TrafficSpawner.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarSpec.h"

namespace Zarnet::testing {
namespace {

using zn::content::CityLayout;

/// Ground-plane distance from p to the segment a–b.
float SegmentDistance(zn::Vec3 p, zn::Vec3 a, zn::Vec3 b) {
  zn::Vec2 q{p.x, p.z}, u{a.x, a.z}, v{b.x, b.z};
  zn::Vec2 d = v - u;
  float t = glm::dot(d, d) > 0 ? zn::Clamp01(glm::dot(q - u, d) / glm::dot(d, d)) : 0.0f;
  return glm::length(q - (u + d * t));
}

/// How far p is outside every carriageway and junction box of the town (0 on a street).
float OffStreet(const CityLayout& c, zn::Vec3 p) {
  float best = 1e9f;
  for (const zn::content::Road& r : c.roads) {
    const zn::content::Street& s = c.streets[r.street];
    for (size_t k = 0; k + 1 < r.waypoints.size(); ++k)
      best = std::min(best, SegmentDistance(p, r.waypoints[k], r.waypoints[k + 1]) - s.halfWidth);
  }
  for (const zn::content::Junction& j : c.junctions) {
    zn::Vec2 q{p.x, p.z};
    zn::Vec2 out = glm::max(glm::max(j.box.min - q, q - j.box.max), zn::Vec2(0.0f));
    best = std::min(best, glm::length(out) - 12.0f);  // the junction's mouth, stop lines included
  }
  return std::max(0.0f, best);
}

/// The smallest scene that shows traffic at work: a town (600 × 500 m) with its road graph,
/// lights and water, the car templates, a traffic spawner placing `cars` cars anywhere in it,
/// and an observer tagged "GG" at its centre keeping every light near enough to cycle.
struct TownTraffic {
  std::unique_ptr<zn::Runtime> runtime = MakeTrafficRuntime();
  zn::Scene* scene = &runtime->scene();
  TrafficSpawner* spawner = nullptr;
  explicit TownTraffic(int cars) {
    zn::content::CityParams town;
    town.boundsMin = {-300.0f, -250.0f};
    town.boundsMax = {300.0f, 250.0f};
    zn::content::BuildCity(*scene, zn::content::GenerateCity(9, town));
    const CityLayout& city = *scene->Service<CityLayout>();
    zn::content::BuildCityTraffic(*scene, city);
    zn::content::BuildCityWater(*scene, city);
    zn::content::RegisterCarTemplates(*scene, CarDataDir());
    scene->BeginBatch();
    zn::GameObject* observer = scene->CreateObject("observer");
    observer->SetTag("GG");
    spawner = scene->CreateObject("traffic")->AddComponent<TrafficSpawner>();
    spawner->vehicleTemplates = {"Car_sedan", "Car_compact", "Car_taxi", "Car_cargo", "Car_sports"};
    spawner->maxVehicles = cars;
    spawner->spawnMinDistance = 0.0f;
    spawner->spawnMaxDistance = 1000.0f;
    spawner->recycleDistance = 1e6f;
    spawner->aheadCos = -2.0f;
    spawner->spawnInterval = 0.05f;
    scene->EndBatch();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime->RunFrame();
  }
};

TEST(TrafficRun, TwentyCarsForTenMinutes) {
  const float kSeconds = 600.0f;
  TownTraffic town(20);
  ASSERT_NE(town.spawner, nullptr);
  const CityLayout& city = *town.scene->Service<CityLayout>();
  town.Frames(250);
  ASSERT_EQ(town.spawner->cars().size(), 20u);
  std::map<const AIVehicle*, float> offFor, stillFor;
  float worstOff = 0.0f, worstStill = 0.0f;
  int overlaps = 0;
  const float dt = 0.5f;
  for (int step = 0; step < static_cast<int>(kSeconds / dt); ++step) {
    town.Frames(25);
    const auto& cars = town.spawner->cars();
    for (const auto& w : cars) {
      AIVehicle* v = w.get();
      if (!v) continue;
      const zn::Vec3 p = v->transform().position();
      float& off = offFor[v];
      off = OffStreet(city, p) > 1.0f ? off + dt : 0.0f;
      worstOff = std::max(worstOff, off);
      TrafficSensor* s = v->sensor.get();
      float& still = stillFor[v];
      still = s && s->stillTime() > 0.0f && !s->queued() && !v->trafficStop ? still + dt : 0.0f;
      worstStill = std::max(worstStill, still);
      for (const auto& w2 : cars)
        if (AIVehicle* o = w2.get(); o && o != v && zn::Distance(o->transform().position(), p) < 1.6f) ++overlaps;
    }
  }
  auto* stats = town.scene->Service<zn::GameStats>();
  std::printf("traffic: spawned %g, collisions %g, red-light stops %g, stuck %g, wrecks %g; longest off the street %.1f s, "
              "longest wait not held by a light %.1f s\n",
              stats->Get("traffic_spawned"), stats->Get("traffic_collisions"), stats->Get("red_light_stops"),
              stats->Get("stuck_cars"), stats->Get("wrecks"), worstOff, worstStill);
  // A car may cut a corner or get shoved onto a kerb, but never stays off the street.
  EXPECT_LT(worstOff, 10.0f);
  // Longest wait not held by a light: under one light cycle (two phases of up to 15 s green and 3 s amber).
  EXPECT_LT(worstStill, 36.0f);
  EXPECT_EQ(overlaps, 0);
  // Nobody was given up as stuck: the same twenty cars drove the whole time.
  EXPECT_EQ(stats->Get("stuck_cars"), 0.0);
  EXPECT_EQ(stats->Get("traffic_spawned"), 20.0);
  EXPECT_EQ(town.spawner->cars().size(), 20u);
  EXPECT_GT(stats->Get("red_light_stops"), 0.0);
}

}  // namespace
}  // namespace Zarnet::testing
