// The city as drawn on the offscreen renderer: rows of windows on facades, a tree crown seen
// from below that is not black, water that varies, drifts and darkens at its banks, and
// traffic-light heads with one lit lamp.
#include <algorithm>
#include <cmath>

#include "content/city/CityGenerator.h"
#include "content/city/CityLook.h"
#include "content/city/CityScene.h"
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
  CityLayout layout;
  std::unique_ptr<PhysicsWorld> world;
};

TEST_F(CityLookTest, FacadesShowRowsOfWindowsAndTreeCrownsAreLitFromBelow) {
  BuildTown();
  // The tallest building with open ground in front of its south wall.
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
  ASSERT_NE(pick, nullptr);
  const Vec2 c = pick->footprint.center();
  View(Vec3(c.x, 6.0f, pick->footprint.min.y - 12.0f), Vec3(-25, 0, 0));  // facing the wall, a little up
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

TEST_F(CityLookTest, ASignalHeadShowsOnlyItsLitLampBrightAndInItsColour) {
  const SignalLampMeshes meshes = MakeSignalLampMeshes();
  renderer->settings().ambientColor = Vec3(0.3f);
  GameObject* post = scene->CreateObject("Post");
  auto* lamps = post->AddComponent<MeshRenderer>(meshes.byLamp[0], meshes.material);
  auto* head = post->AddComponent<SignalHead>(meshes, *lamps);
  // From the traffic that the head faces (+Z), level with the middle lamp.
  Camera* cam = AddCamera(Vec3(0, 4.6f, 3.0f), Vec3(0, 4.6f, 0));
  Frames();
  const Vec2 at[3] = {Vec2(cam->WorldToScreenPoint(Vec3(0, 5.0f, 0.15f))),
                      Vec2(cam->WorldToScreenPoint(Vec3(0, 4.6f, 0.15f))),
                      Vec2(cam->WorldToScreenPoint(Vec3(0, 4.2f, 0.15f)))};
  struct Case {
    int lamp;
    bool byMessage;
  };
  for (Case k : {Case{SignalHead::kRed, false}, Case{SignalHead::kAmber, true}, Case{SignalHead::kGreen, false},
                 Case{SignalHead::kDark, true}}) {
    if (k.byMessage) {
      post->SendMessage("SetLamp", k.lamp);
    } else {
      head->SetLamp(k.lamp);
    }
    EXPECT_EQ(head->lamp(), k.lamp);
    Frames();
    Image img = Shot();
    for (int i = 0; i < 3; ++i) {
      const Vec3 c = Around(img, at[i], 1);
      const float peak = std::max({c.r, c.g, c.b});
      if (i != k.lamp) {
        EXPECT_LT(peak, 0.35f) << "lamp " << i << " dark while " << k.lamp << " is lit";
        continue;
      }
      EXPECT_GT(peak, 0.9f) << "lamp " << i << " lit";
      const bool colour = i == SignalHead::kRed     ? c.g < 0.3f && c.b < 0.3f
                          : i == SignalHead::kAmber ? c.r > 0.8f && c.g > 0.5f && c.b < 0.3f
                                                    : c.r < 0.4f && c.g > 0.8f;
      EXPECT_TRUE(colour) << "lamp " << i << " in its colour: " << c.r << " " << c.g << " " << c.b;
    }
  }
  head->SetLamp(7);
  EXPECT_EQ(head->lamp(), SignalHead::kDark) << "no such lamp: all dark";
}

}  // namespace
}  // namespace zn::content
