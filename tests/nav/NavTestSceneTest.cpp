// The navigation test scene run headless: agents walk round the buildings, never through
// them, and the chasers keep reaching the marker as it moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "demos/NavTestScene.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"

namespace zn {
namespace {

float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// A building's footprint: inside when the point, in the box's own frame, is within its half size.
struct Footprint {
  Vec3 centre;
  Quat rotation;
  Vec3 half;
  bool Contains(Vec3 p) const {
    const Vec3 local = glm::inverse(rotation) * (p - centre);
    return std::fabs(local.x) < half.x && std::fabs(local.z) < half.z;
  }
};

TEST(NavTestScene, AgentsWalkRoundTheBuildingsToTheMovingMarker) {
  Scene scene("nav", 20261223);
  content::BuildNavTestScene(scene);
  FrameLoop loop(1.0 / 60.0);
  loop.SetScene(&scene);

  std::vector<Footprint> buildings;
  for (const auto& o : scene.objects())
    if (o->name().rfind("Building", 0) == 0)
      buildings.push_back({o->transform().position(), o->transform().rotation(),
                           o->transform().lossyScale() * 0.5f});
  ASSERT_EQ(buildings.size(), 6u);
  std::vector<NavAgent*> agents;
  scene.FindObjectsOfType(agents);
  ASSERT_EQ(agents.size(), 12u);
  std::vector<NavAgent*> chasers;
  for (NavAgent* a : agents) {
    ASSERT_TRUE(a->isOnNavMesh()) << a->gameObject().name();
    if (a->gameObject().name().rfind("Chaser", 0) == 0) chasers.push_back(a);
  }
  ASSERT_EQ(chasers.size(), 6u);
  GameObject* marker = scene.Find("Marker");
  ASSERT_NE(marker, nullptr);

  std::vector<Vec3> start, last;
  std::vector<float> walked(agents.size(), 0.0f);
  for (NavAgent* a : agents) start.push_back(a->transform().position());
  last = start;
  loop.RunFrame();
  Vec3 markerAt = marker->transform().position();
  int reachedHops = 0;
  float nearestChaser = 1e9f;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    loop.RunFrame();
    const Vec3 m = marker->transform().position();
    if (m != markerAt) {
      // It jumps when a chaser got there (or after waiting too long).
      if (nearestChaser < 2.5f) ++reachedHops;
      markerAt = m;
    }
    nearestChaser = 1e9f;
    for (NavAgent* c : chasers) nearestChaser = std::fmin(nearestChaser, FlatDistance(c->transform().position(), m));
    for (size_t i = 0; i < agents.size(); ++i) {
      const Vec3 p = agents[i]->transform().position();
      for (const Footprint& b : buildings)
        ASSERT_FALSE(b.Contains(p)) << agents[i]->gameObject().name() << " inside a building at " << p.x
                                    << "," << p.z << ", frame " << frame;
      walked[i] += FlatDistance(p, last[i]);
      last[i] = p;
    }
  }
  EXPECT_GE(reachedHops, 4);
  for (size_t i = 0; i < agents.size(); ++i) EXPECT_GT(walked[i], 40.0f) << agents[i]->gameObject().name();
}

}  // namespace
}  // namespace zn
