#include <gtest/gtest.h>

#include <cmath>

#include "content/CitySeed.h"
#include "content/city/CityGenerator.h"

namespace zn::content {
namespace {

Vec2 Flat(Vec3 p) { return {p.x, p.z}; }

// Distance from p to the outline of a box of half-extents `half` turned by `yaw` degrees.
float ToBox(Vec2 p, Vec2 centre, Vec2 half, float yaw) {
  const float a = yaw * kDeg2Rad;
  const Vec2 right{std::cos(a), -std::sin(a)}, fwd{std::sin(a), std::cos(a)};
  const Vec2 d = p - centre;
  const Vec2 local{std::fabs(glm::dot(d, right)), std::fabs(glm::dot(d, fwd))};
  return glm::length(glm::max(local - half, Vec2(0.0f)));
}

// Nearest street furniture outline to p (trunks, poles, benches, bins, hydrants, shelters).
float ToFurniture(const CityLayout& c, Vec2 p) {
  float best = 1e9f;
  for (const Tree& t : c.trees) best = std::min(best, ToBox(p, Flat(t.position), {0.2f, 0.2f}, 0));
  for (const StreetLamp& l : c.lamps) best = std::min(best, ToBox(p, Flat(l.position), {0.09f, 0.09f}, 0));
  for (const Junction& j : c.junctions)
    if (j.lights)
      for (const JunctionArm& a : j.arms) best = std::min(best, ToBox(p, Flat(a.lightPost), {0.1f, 0.1f}, 0));
  for (const Prop& pr : c.props) {
    Vec2 half = pr.kind == PropKind::Bench     ? Vec2(0.9f, 0.25f)
                : pr.kind == PropKind::Bin     ? Vec2(0.25f, 0.25f)
                : pr.kind == PropKind::Hydrant ? Vec2(0.22f, 0.14f)
                                               : Vec2(2.0f, 0.8f);
    best = std::min(best, ToBox(p, Flat(pr.position), half, pr.yaw));
  }
  return best;
}

// Metres walked from p along dir, in 0.25 m steps, before something within `half` of the
// line of sight or a building stands in the way (at most `limit`).
float SightAlong(const CityLayout& c, Vec2 p, Vec2 dir, float half, float limit) {
  for (float t = 0.25f; t < limit; t += 0.25f) {
    Vec2 q = p + dir * t;
    if (ToFurniture(c, q) < half) return t;
    for (const Building& b : c.buildings)
      if (b.footprint.Shrunk(-half).Contains(q)) return t;
  }
  return limit;
}

// Only what stands within `r` of p (keeps the marches quick).
CityLayout Around(const CityLayout& c, Vec2 p, float r) {
  CityLayout n;
  auto near = [&](Vec3 q) { return glm::length(Flat(q) - p) < r; };
  for (const Tree& t : c.trees) if (near(t.position)) n.trees.push_back(t);
  for (const StreetLamp& l : c.lamps) if (near(l.position)) n.lamps.push_back(l);
  for (const Prop& pr : c.props) if (near(pr.position)) n.props.push_back(pr);
  for (const Junction& j : c.junctions) n.junctions.push_back(j);
  for (const Building& b : c.buildings)
    if (glm::length(glm::clamp(p, b.footprint.min, b.footprint.max) - p) < r) n.buildings.push_back(b);
  return n;
}

// On twenty cities: the start stands on a sidewalk at least 2 m from every piece of street
// furniture, faces along its street, sees at least 40 m down it and no less than behind it,
// and the camera has room behind.
TEST(CityStart, ClearOfFurnitureFacingTheLongerViewDownTheStreet) {
  CityParams town;  // a town around downtown keeps twenty cities quick
  town.boundsMin = {-500.0f, -400.0f};
  town.boundsMax = {500.0f, 400.0f};
  // Twenty towns, and the whole city a newcomer opens on.
  for (uint64_t seed = 0; seed <= 20; ++seed) {
    const CityLayout c = seed == 0 ? GenerateCity(kDefaultCitySeed) : GenerateCity(seed, town);
    const Vec2 p = Flat(c.playerSpawn.position);
    bool onSidewalk = false;
    for (const Sidewalk& s : c.sidewalks) onSidewalk = onSidewalk || s.rect.Contains(p);
    EXPECT_TRUE(onSidewalk) << "seed " << seed;
    EXPECT_GE(ToFurniture(c, p), 2.0f) << "seed " << seed;
    const float yaw = std::fmod(c.playerSpawn.yaw + 360.0f, 90.0f);
    EXPECT_TRUE(yaw < 0.01f || yaw > 89.99f) << "seed " << seed << ": yaw " << c.playerSpawn.yaw;
    const CityLayout near = Around(c, p, 160.0f);
    const float a = c.playerSpawn.yaw * kDeg2Rad;
    const Vec2 facing{std::round(std::sin(a)), std::round(std::cos(a))};
    const float ahead = SightAlong(near, p, facing, 0.5f, 150.0f);
    EXPECT_GE(ahead, 40.0f) << "seed " << seed;
    EXPECT_GE(ahead + 1.0f, SightAlong(near, p, -facing, 0.5f, 150.0f)) << "seed " << seed << ": faces the shorter view";
    EXPECT_GE(SightAlong(near, p, -facing, 0.7f, 3.5f), 3.5f) << "seed " << seed << ": no room for the camera";
  }
}

}  // namespace
}  // namespace zn::content
