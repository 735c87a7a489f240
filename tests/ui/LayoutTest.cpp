/*
 * Checks how anchors, margins, canvas scale and transforms become window pixels. Each test builds
 * boxes on a fixture canvas of a given window size, runs Layout() and then reads the resulting
 * rectangles, so every change to a box needs another Layout() before it is read. Window y grows
 * downwards from the top left corner.
 */
#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"

namespace zn {
namespace {

using test::UiFixture;

TEST(Layout, CornerWidgetStaysInItsCornerOnEveryScreen) {
  const Vec2 screens[] = {{1920, 1080}, {1280, 720}, {2340, 1080}, {800, 600}, {1080, 1920}};
  for (Vec2 screen : screens) {
    UiFixture f(screen);
    // Anchored at the bottom right corner, so negative offsets point into the screen; offset and
    // size both grow with the canvas scale.
    RectTransform* br = f.Box("br", {1, 1}, {100, 80}, {-20, -20});
    RectTransform* tl = f.Box("tl", {0, 0}, {100, 80}, {20, 20});
    f.ui.Layout();
    float s = f.canvas->GetComponent<Canvas>()->scaleFactor();
    UiRect b = br->screenRect();
    EXPECT_NEAR(b.max.x, screen.x - 20 * s, 1e-2f) << screen.x;
    EXPECT_NEAR(b.max.y, screen.y - 20 * s, 1e-2f);
    EXPECT_NEAR(b.size().x, 100 * s, 1e-2f);
    UiRect t = tl->screenRect();
    EXPECT_NEAR(t.min.x, 20 * s, 1e-2f);
    EXPECT_NEAR(t.min.y, 20 * s, 1e-2f);
  }
}

TEST(Layout, CanvasScaleBlendsWidthAndHeight) {
  UiFixture f({2340, 1080});  // a wide phone: width ratio 1.21875, height ratio 1
  Canvas* c = f.canvas->GetComponent<Canvas>();
  // By default both ratios weigh the same and are blended as a geometric mean: √(1.21875 × 1) ≈
  // 1.104. At a match of 1 only the height ratio counts.
  EXPECT_NEAR(c->ScaleFor({2340, 1080}), std::sqrt(1.21875f), 1e-5f);
  c->matchWidthOrHeight = 1.0f;
  EXPECT_NEAR(c->ScaleFor({2340, 1080}), 1.0f, 1e-6f);
  EXPECT_NEAR(c->ScaleFor({960, 540}), 0.5f, 1e-6f);
}

TEST(Layout, StretchParentingScaleAndRotationMapPointsBothWays) {
  UiFixture f({960, 540});  // canvas scale 0.5
  RectTransform* panel = f.Box("panel", {0.5f, 0.5f}, {400, 200});
  panel->pivot = {0.5f, 0.5f};
  panel->transform().SetLocalScale({2, 2, 1});
  GameObject* child = f.scene.CreateObject("child", &panel->transform());
  auto* rt = child->AddComponent<RectTransform>();
  rt->SetStretch(10);
  f.ui.Layout();
  // A margin of 10 on each side leaves 400 − 20 by 200 − 20; the panel's scale of 2 is not part of
  // the local size.
  EXPECT_EQ(rt->size(), Vec2(380, 180));
  // Panel centre at the window centre; child spans 380 × 2 × 0.5 window pixels.
  EXPECT_NEAR(rt->screenRect().size().x, 380.0f, 1e-3f);
  EXPECT_NEAR(rt->screenRect().center().x, 480.0f, 1e-3f);
  panel->transform().SetLocalEulerAngles({0, 0, 90});
  f.ui.Layout();
  // Turned a quarter counter-clockwise on screen: the child's right edge now points up.
  Vec2 right = rt->LocalToScreen({190, 0});
  EXPECT_NEAR(right.x, 480.0f, 1e-3f);
  // 190 local units become 190 × 2 × 0.5 = 190 pixels, measured upwards from the centre at 270.
  EXPECT_NEAR(right.y, 270.0f - 190.0f, 1e-3f);
  for (Vec2 p : {Vec2(1, 2), Vec2(-150, 80), Vec2(33, -60)}) {
    Vec2 back = rt->ScreenToLocal(rt->LocalToScreen(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
  // Placing by window point lands the pivot there.
  rt->SetScreenPosition({500, 300});
  f.ui.Layout();
  EXPECT_NEAR(rt->screenPosition().x, 500.0f, 1e-3f);
  EXPECT_NEAR(rt->screenPosition().y, 300.0f, 1e-3f);
}

}  // namespace
}  // namespace zn
