// How lit surfaces come out: ambient from the sky above and the ground below, light added up
// in linear terms with a soft shoulder instead of clipping, facade windows that light up,
// drifting textures, and blob shadows that give way to cast ones.
#include <cmath>

#include "engine/core/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/render/RenderFixture.h"

namespace zn::test {
namespace {

using ShadingTest = RenderFixture;

/// Screen colours are gamma 2 over linear light: what a surface of screen colour `albedo`
/// shows under `light` while the sum stays below the shoulder.
float Shown(float albedo, float light) { return std::sqrt(albedo * albedo * light); }

TEST_F(ShadingTest, AmbientComesFromTheSkyAboveAndTheGroundBelow) {
  RenderSettings& s = renderer->settings();
  s.ambientColor = Vec3(0.1f, 0.1f, 0.4f);        // blue sky
  s.ambientGroundColor = Vec3(0.4f, 0.1f, 0.1f);  // red ground
  AddBox(Vec3(0), Vec3(4.0f), Vec4(0.8f, 0.8f, 0.8f, 1), false);
  AddSun(Vec3(90, 0, 0), false)->intensity = 1.0f;  // straight down: lights the top only
  Camera* cam = AddCamera(Vec3(0, 0, -8), Vec3(0));
  auto seen = [&](Vec3 from) {
    cam->transform().SetPosition(from);
    cam->transform().LookAt(Vec3(0));
    Frames();
    return Around(Shot(), Vec2(kWidth / 2, kHeight / 2));
  };
  // Below the shoulder each face shows its share of sky and ground exactly.
  const Vec3 under = seen(Vec3(0.01f, -8, 0)), side = seen(Vec3(0, 0, -8)), top = seen(Vec3(0.01f, 8, 0));
  EXPECT_NEAR(under.r, Shown(0.8f, 0.4f), 0.03f) << "facing down: the ground's light";
  EXPECT_NEAR(under.b, Shown(0.8f, 0.1f), 0.03f);
  EXPECT_NEAR(side.r, Shown(0.8f, 0.25f), 0.03f) << "sideways: half of each";
  EXPECT_NEAR(side.g, Shown(0.8f, 0.1f), 0.03f);
  EXPECT_NEAR(side.b, Shown(0.8f, 0.25f), 0.03f);
  EXPECT_GT(top.b, top.r + 0.05f) << "facing up: sun and sky";
  EXPECT_GT(top.r, under.g + 0.3f);
}

TEST_F(ShadingTest, BrightSurfacesInFullSunKeepTheirDifferencesBelowWhite) {
  renderer->settings().ambientColor = Vec3(0.36f, 0.40f, 0.48f);
  Camera* cam = AddCamera(Vec3(0, 10, 0), Vec3(0, 0, 1));
  cam->transform().SetRotation(Euler(90, 0, 0));  // straight down
  AddBox(Vec3(-2, 0, 0), Vec3(3, 1, 6), Vec4(1.0f, 1.0f, 1.0f, 1), false);     // white paving
  AddBox(Vec3(2, 0, 0), Vec3(3, 1, 6), Vec4(0.85f, 0.85f, 0.85f, 1), false);   // a shade greyer
  Light* sunLight = AddSun(Vec3(90, 0, 0), false);
  float lastWhite = 0.0f;
  for (float sun : {1.05f, 2.0f, 3.0f}) {
    sunLight->intensity = sun;
    Frames();
    Image img = Shot();
    const float white = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(-2, 0.5f, 0)))).g * 255.0f;
    const float grey = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(2, 0.5f, 0)))).g * 255.0f;
    EXPECT_LT(white, 254.5f) << "sun " << sun << ": white is not clipped";
    EXPECT_GT(white, lastWhite) << "sun " << sun << ": more light still shows brighter";
    EXPECT_GT(white - grey, 1.5f) << "sun " << sun << ": the two whites stay apart";
    lastWhite = white;
  }
}

/// A 2×1 texture: a white wall texel and a glass pane texel whose alpha orders it at 0.6.
Image WallAndPane() {
  Image img;
  img.width = 2;
  img.height = 1;
  img.filterLinear = false;
  img.rgba = {255, 255, 255, 255, 60, 70, 90, 77};
  return img;
}

TEST_F(ShadingTest, NightWindowsLightThePanesInTheirOrderAndLeaveTheWallAlone) {
  renderer->settings().ambientColor = Vec3(0.1f);
  renderer->settings().ambientGroundColor = Vec3(0.1f);
  Camera* cam = AddCamera(Vec3(0, 10, 0), Vec3(0, 0, 1));
  cam->transform().SetRotation(Euler(90, 0, 0));
  Image tex = WallAndPane();
  auto mat = MakeMaterial(Vec4(1.0f));
  mat->texture = &tex;
  scene->CreateObject("Facade")->AddComponent<MeshRenderer>(meshgen::Plane(8, 8), mat);
  Frames();  // the camera knows the picture's shape once it has drawn
  const Vec2 wall(cam->WorldToScreenPoint(Vec3(-2, 0, 0))), pane(cam->WorldToScreenPoint(Vec3(2, 0, 0)));
  Vec3 darkWall(0.0f), darkPane(0.0f);
  for (float lit : {0.0f, 0.5f, 0.7f}) {
    mat->nightWindows = lit;
    Frames();
    Image img = Shot();
    Vec3 w = Around(img, wall), p = Around(img, pane);
    if (lit == 0.0f) {
      darkWall = w;
      darkPane = p;
      EXPECT_NEAR(w.r, Shown(1.0f, 0.1f), 0.03f);
      EXPECT_LT(p.r, 0.15f) << "unlit glass is dark";
    } else if (lit == 0.5f) {
      EXPECT_NEAR(p.r, darkPane.r, 0.01f) << "this pane comes on later in the evening";
    } else {
      EXPECT_GT(p.r, 0.8f) << "lit pane";
      EXPECT_GT(p.r, p.b + 0.2f) << "warm light";
    }
    EXPECT_NEAR(w.r, darkWall.r, 0.01f) << "walls never glow, at " << lit;
  }
}

TEST_F(ShadingTest, ScrollingTextureDriftsWithSceneTime) {
  Camera* cam = AddCamera(Vec3(0, 10, 0), Vec3(0, 0, 1));
  cam->transform().SetRotation(Euler(90, 0, 0));
  Image tex;
  tex.width = 2;
  tex.height = 1;
  tex.filterLinear = false;
  tex.rgba = {0, 0, 0, 255, 255, 255, 255, 255};  // black | white across u
  auto mat = MakeMaterial(Vec4(1.0f));
  mat->unlit = true;
  mat->texture = &tex;
  mat->repeatTexture = true;
  mat->uvScroll = Vec2(0.25f, 0.0f);  // half the texture every two seconds
  scene->CreateObject("Water")->AddComponent<MeshRenderer>(meshgen::Plane(8, 8), mat);
  Frames();
  const Vec2 left(cam->WorldToScreenPoint(Vec3(-2, 0, 0))), right(cam->WorldToScreenPoint(Vec3(2, 0, 0)));
  Image a = Shot();
  EXPECT_LT(Around(a, left).r, 0.1f);
  EXPECT_GT(Around(a, right).r, 0.9f);
  Frames(120);  // two more seconds: shifted by half a repeat
  Image b = Shot();
  EXPECT_GT(Around(b, left).r, 0.9f);
  EXPECT_LT(Around(b, right).r, 0.1f);
  mat->uvScroll = Vec2(0.0f);
  Frames();
  EXPECT_LT(Around(Shot(), left).r, 0.1f) << "still, it shows the texture as mapped";
}

TEST_F(ShadingTest, BlobShadowGivesWayWhereTheSunsShadowMapReaches) {
  Camera* cam = AddCamera(Vec3(0, 10, 0), Vec3(0, 0, 1));
  cam->transform().SetRotation(Euler(90, 0, 0));
  AddBox(Vec3(0, -0.5f, 0), Vec3(20, 1, 20), Vec4(0.8f, 0.8f, 0.8f, 1));
  AddSun(Vec3(60, 20, 0), true);
  SpriteRenderer* blob = AddGroundBlob(Vec3(2, 0, 0), true);
  auto under = [&] { return Around(Shot(), Vec2(cam->WorldToScreenPoint(Vec3(2, 0, 0))), 1).r; };
  renderer->settings().qualityLevel = 2;
  Frames();
  EXPECT_NEAR(under(), 0.8f, 0.02f) << "cast shadows on: no second shadow";
  renderer->settings().qualityLevel = 0;
  Frames();
  EXPECT_LT(under(), 0.8f * 0.6f) << "no shadow map: the blob grounds the object";
  renderer->settings().qualityLevel = 2;
  blob->transform().SetPosition(Vec3(2, 0, 95));  // beyond the shadowed slice of the view
  cam->transform().SetPosition(Vec3(2, 10, 95));
  Frames();
  EXPECT_LT(under(), 0.8f * 0.6f) << "past the shadow distance the blob is back";
}

}  // namespace
}  // namespace zn::test
