// The city as drawn on the offscreen renderer: rows of windows on facades, a tree crown seen
// from below that is not black, a city that darkens and lights its windows at night, water that varies, drifts and darkens at its banks, and
// traffic lights with one lit lamp.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/city/CityGenerator.h"
#include "content/city/CityLook.h"
#include "content/city/CityScene.h"
#include "content/city/CitySignals.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/render/RenderFixture.h"

namespace zn::content {
namespace {

using test::RenderFixture;

float Luma(Vec3 c) { return (c.r + c.g + c.b) / 3.0f; }

class CityLookTest : public RenderFixture {
 protected:
  void BuildTown() {
    CityParams p;
    p.boundsMin = {-700.0f, -600.0f};
    p.boundsMax = {700.0f, 450.0f};
    layout = GenerateCity(5, p);
    world = std::make_unique<PhysicsWorld>(*scene);
    BuildCity(*scene, layout);
  }
  void TearDown() override {
    world.reset();
    RenderFixture::TearDown();
  }
  Camera* View(Vec3 from, Vec3 euler) {
    Camera* cam = AddCamera(from, from + kForward);
    cam->transform().SetRotation(Euler(euler));
    cam->nearClip = 0.05f;
    Frames();
    return cam;
  }
  /// Faces the south wall of the tallest building with open ground in front of it, from 12 m
  /// away and a little upward.
  bool ViewTallFacade() {
    const Building* pick = nullptr;
    for (const Building& b : layout.buildings) {
      if (b.style == BuildingStyle::House || b.footprint.size().x < 14.0f || b.height < 16.0f) continue;
      Vec2 eye{b.footprint.center().x, b.footprint.min.y - 12.0f};
      bool clear = std::none_of(layout.buildings.begin(), layout.buildings.end(), [&](const Building& o) {
        return o.footprint.min.x < eye.x + 1 && o.footprint.max.x > eye.x - 1 && o.footprint.max.y > eye.y - 1 &&
               o.footprint.min.y < b.footprint.min.y - 0.5f;
      });
      if (clear && (!pick || b.height > pick->height)) pick = &b;
    }
    if (!pick) return false;
    const Vec2 c = pick->footprint.center();
    View(Vec3(c.x, 6.0f, pick->footprint.min.y - 12.0f), Vec3(-25, 0, 0));
    return true;
  }
  CityLayout layout;
  std::unique_ptr<PhysicsWorld> world;
};

TEST_F(CityLookTest, FacadesShowRowsOfWindowsAndTreeCrownsAreLitFromBelow) {
  BuildTown();
  ASSERT_TRUE(ViewTallFacade());
  Image img = Shot();
  // Up a column through the panes: wall and glass alternate, a window per floor.
  int edges = 0;
  for (int x = 4; x < kWidth - 4; x += 3) {
    float lo = 1.0f, hi = 0.0f;
    for (int y = 0; y < kHeight; ++y) {
      lo = std::min(lo, Luma(At(img, Vec2(x, y))));
      hi = std::max(hi, Luma(At(img, Vec2(x, y))));
    }
    if (hi - lo < 0.15f) continue;
    int n = 0;
    bool wasDark = Luma(At(img, Vec2(x, 0))) < (lo + hi) * 0.5f;
    for (int y = 1; y < kHeight; ++y) {
      const bool dark = Luma(At(img, Vec2(x, y))) < (lo + hi) * 0.5f;
      n += dark != wasDark;
      wasDark = dark;
    }
    edges = std::max(edges, n);
  }
  EXPECT_GE(edges, 6) << "at least three windows above each other";

  // Straight up from beside a street tree's trunk into its crown.
  ASSERT_FALSE(layout.trees.empty());
  const Tree& tree = layout.trees.front();
  View(tree.position + Vec3(0.5f, 1.6f, 0.0f), Vec3(-90, 0, 0));
  const Vec3 under = Around(Shot(), Vec2(kWidth / 2, kHeight / 2), 3);
  EXPECT_GT(under.g, 0.18f) << "the underside of the leaves is not black";
  EXPECT_GT(under.g, under.r) << "and still green";
}

TEST_F(CityLookTest, AsTheSunSetsTheCityDarkensAndWindowsLightUp) {
  BuildTown();
  ASSERT_TRUE(ViewTallFacade());
  auto* look = scene->FindObjectOfType<CityLook>();
  ASSERT_NE(look, nullptr);
  ASSERT_TRUE(look->sun);
  // Pixels far brighter than the wall are lit panes; most of the picture is wall.
  struct Seen {
    int lit = 0;
    float wall = 0.0f;  // median luma: most of the picture is wall
  };
  auto seen = [&](float sunIntensity) {
    look->sun->intensity = sunIntensity;
    Frames(2);
    Image img = Shot();
    Seen out;
    std::vector<float> luma;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) luma.push_back(Luma(At(img, Vec2(x, y))));
    std::vector<float> sorted = luma;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    out.wall = sorted[sorted.size() / 2];
    for (float l : luma) out.lit += l > out.wall + 0.3f;
    return out;
  };
  // The day/night cycle's strengths: full sun, dusk (the street lamps are on), night.
  const Seen day = seen(1.0f), dusk = seen(0.35f), night = seen(0.2f);
  EXPECT_LT(day.lit, kWidth * kHeight / 200) << "no lit windows by day";
  EXPECT_GT(night.lit, kWidth * kHeight / 40) << "many lit windows at night";
  EXPECT_GT(dusk.lit, day.lit);
  EXPECT_LT(dusk.lit, night.lit);
  EXPECT_LT(night.wall, day.wall * 0.6f) << "night is darker";
  EXPECT_GT(night.wall, 0.03f) << "but not black";
  seen(1.0f);
  EXPECT_LT(seen(1.0f).lit, kWidth * kHeight / 200) << "morning puts the lights out again";
}

TEST_F(CityLookTest, UnderWaterTheFogStaysTheWatersAndTheHazeComesBackInTheHoursColour) {
  BuildTown();
  auto* look = scene->FindObjectOfType<CityLook>();
  ASSERT_NE(look, nullptr);
  Frames();
  RenderSettings& s = renderer->settings();
  const Vec3 dayHaze = s.fogColor, daySky = s.ambientColor;
  // The camera goes under: its own fog, as the camera handler sets it.
  const Vec3 water(0.1f, 0.3f, 0.35f);
  s.fog = RenderSettings::Fog::Exponential;
  s.fogColor = water;
  look->sun->intensity = 0.2f;  // night falls meanwhile
  Frames();
  EXPECT_EQ(s.fogColor, water) << "the water's fog is left alone";
  EXPECT_LT(Luma(s.ambientColor), Luma(daySky) * 0.5f) << "while the city still darkens";
  // Back above water the handler puts back the haze it kept from the day.
  s.fog = RenderSettings::Fog::Linear;
  s.fogColor = dayHaze;
  Frames();
  EXPECT_LT(Luma(s.fogColor), Luma(dayHaze) * 0.5f) << "the haze is the night's";
  EXPECT_EQ(s.fogColor, s.skyHorizonColor * s.skyExposure) << "and meets the sky at the horizon";
}

TEST_F(CityLookTest, WaterVariesDriftsAndDarkensAtItsBanks) {
  BuildTown();
  ASSERT_FALSE(layout.water.empty());
  const WaterArea& river = layout.water.front();
  // A stretch of river well away from the bridges.
  float x = river.area.min.x + 60.0f;
  auto nearBridge = [&](float at) {
    for (const Road& road : layout.roads) {
      if (!road.bridge) continue;
      const Street& s = layout.streets[road.street];
      if (std::abs(s.coord - at) < s.halfWidth + s.sidewalkWidth + 25.0f) return true;
    }
    return false;
  };
  while (nearBridge(x) && x < river.area.max.x - 60.0f) x += 10.0f;
  ASSERT_FALSE(nearBridge(x));
  const float width = river.area.size().y;
  ASSERT_GT(width, 12.0f);
  // Straight down from low enough that the view holds the south bank and the middle.
  Camera* cam = View(Vec3(x, river.surfaceHeight + width * 0.6f, river.area.min.y + width * 0.3f), Vec3(90, 0, 0));
  Image a = Shot();
  auto px = [&](float wx, float wz) { return Vec2(cam->WorldToScreenPoint(Vec3(wx, river.surfaceHeight, wz))); };
  // Along the river's middle the ripples change the colour.
  float lo = 1.0f, hi = 0.0f;
  for (int k = -6; k <= 6; ++k) {
    const float l = Luma(At(a, px(x + static_cast<float>(k) * 0.8f, river.area.min.y + width * 0.3f)));
    lo = std::min(lo, l);
    hi = std::max(hi, l);
  }
  EXPECT_GT(hi - lo, 0.03f) << "not a flat sheet";
  const Vec3 bank = Around(a, px(x, river.area.min.y + 0.4f), 1);
  const Vec3 open = Around(a, px(x, river.area.min.y + width * 0.3f), 1);
  EXPECT_LT(Luma(bank), Luma(open) - 0.08f) << "darker along the bank";
  EXPECT_GT(open.b, open.r) << "water is blue";
  Frames(120);  // two seconds on
  Image b = Shot();
  double moved = 0.0;
  for (int k = 0; k < 40; ++k) {
    const Vec2 p = px(x + static_cast<float>(k % 8) * 0.7f, river.area.min.y + width * 0.2f + static_cast<float>(k / 8));
    moved += std::abs(Luma(At(a, p)) - Luma(At(b, p)));
  }
  EXPECT_GT(moved / 40.0, 0.01) << "the surface moves";
}

TEST_F(CityLookTest, ATrafficLightShowsOnlyItsLitLampBrightAndInItsColourAndNoOtherHeadChanges) {
  BuildTown();
  auto* signals = scene->FindObjectOfType<CitySignals>();
  ASSERT_NE(signals, nullptr);
  // Two heads of one junction: the one watched and its neighbour, which must not follow it.
  int junction = -1;
  for (size_t j = 0; j < layout.junctions.size() && junction < 0; ++j)
    if (layout.junctions[j].lights && layout.junctions[j].arms.size() >= 2) junction = static_cast<int>(j);
  ASSERT_GE(junction, 0);
  const Junction& jn = layout.junctions[static_cast<size_t>(junction)];
  for (size_t a = 0; a < jn.arms.size(); ++a)
    EXPECT_EQ(signals->lamp(junction, static_cast<int>(a)), jn.arms[a].phase == 0 ? CitySignals::kGreen : CitySignals::kRed)
        << "arm " << a << " starts as the first phase shows it";
  const JunctionArm& arm = jn.arms[0];
  const Vec3 facing{std::sin(arm.lightYaw * kDeg2Rad), 0.0f, std::cos(arm.lightYaw * kDeg2Rad)};
  // From the traffic the head faces, level with the middle lamp.
  const Vec3 head = arm.lightPost + Vec3(0, 4.6f, 0);
  Camera* cam = AddCamera(head + facing * 3.0f, head);
  cam->nearClip = 0.05f;
  Frames();
  Vec2 at[3];
  for (int i = 0; i < 3; ++i)
    at[i] = Vec2(cam->WorldToScreenPoint(arm.lightPost + Vec3(0, 5.0f - 0.4f * static_cast<float>(i), 0) + facing * 0.15f));
  const int before = signals->lamp(junction, 1);
  struct Case {
    int set, shown;
  };
  for (Case k : {Case{CitySignals::kRed, CitySignals::kRed}, Case{CitySignals::kAmber, CitySignals::kAmber},
                 Case{CitySignals::kGreen, CitySignals::kGreen}, Case{CitySignals::kDark, CitySignals::kDark},
                 Case{CitySignals::kAmber, CitySignals::kAmber}, Case{7, CitySignals::kDark}}) {
    signals->SetLamp(junction, 0, k.set);
    EXPECT_EQ(signals->lamp(junction, 0), k.shown);
    Frames();
    Image img = Shot();
    for (int i = 0; i < 3; ++i) {
      const Vec3 c = Around(img, at[i], 1);
      const float peak = std::max({c.r, c.g, c.b});
      if (i != k.shown) {
        EXPECT_LT(peak, 0.35f) << "lamp " << i << " dark while " << k.shown << " is lit";
        continue;
      }
      EXPECT_GT(peak, 0.9f) << "lamp " << i << " lit";
      const bool colour = i == CitySignals::kRed     ? c.g < 0.3f && c.b < 0.3f
                          : i == CitySignals::kAmber ? c.r > 0.8f && c.g > 0.5f && c.b < 0.3f
                                                     : c.r < 0.4f && c.g > 0.8f;
      EXPECT_TRUE(colour) << "lamp " << i << " in its colour: " << c.r << " " << c.g << " " << c.b;
    }
  }
  EXPECT_EQ(signals->lamp(junction, 1), before) << "the neighbouring head keeps its lamp";
  signals->SetLamp(junction, 99, CitySignals::kGreen);  // no such arm: nothing happens
  signals->SetLamp(-1, 0, CitySignals::kGreen);
  EXPECT_EQ(signals->lamp(junction, 99), CitySignals::kDark);
}

}  // namespace
}  // namespace zn::content
