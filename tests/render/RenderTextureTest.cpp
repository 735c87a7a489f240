// Cameras that render into a texture, and cameras rendered once on request.
#include <cstdlib>

#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/render/RenderFixture.h"

namespace zn::test {
namespace {

using RenderTextureTest = RenderFixture;

TEST_F(RenderTextureTest, CameraFillsItsTextureAndLeavesTheScreenAlone) {
  Camera* screenCam = AddCamera(Vec3(0, 0, -6), Vec3(0));
  screenCam->cullingMask = 1u << 0;
  MeshRenderer* box = AddBox(Vec3(0, 0, 0), Vec3(2.0f), Vec4(0, 0, 1, 1));
  box->gameObject().SetLayer(5);  // only the texture camera sees it

  RenderTexture tex(64, 32);
  Camera* texCam = AddCamera(Vec3(0, 0, -6), Vec3(0));
  texCam->targetTexture = &tex;
  texCam->clearColor = Vec4(1, 0, 0, 1);
  texCam->cullingMask = 1u << 5;
  const uint32_t before = tex.image.version;
  Frames();
  ASSERT_EQ(tex.image.width, 64);
  ASSERT_EQ(tex.image.height, 32);
  EXPECT_EQ(tex.renderCount, 1u);
  EXPECT_NE(tex.image.version, before) << "the UI must see the new pixels";
  EXPECT_GT(At(tex.image, Vec2(32, 16)).b, 0.95f) << "box in the middle of the texture";
  EXPECT_GT(At(tex.image, Vec2(1, 1)).r, 0.95f) << "texture camera's clear colour";
  EXPECT_EQ(texCam->pixelSize(), Vec2(64, 32));
  Image screen = Shot();
  EXPECT_LT(At(screen, Vec2(kWidth / 2, kHeight / 2)).b, 0.02f) << "the screen camera does not see layer 5";
  EXPECT_LT(At(screen, Vec2(1, 1)).r, 0.02f) << "the texture's clear does not reach the screen";
}

TEST_F(RenderTextureTest, RenderOnceDrawsADisabledCameraExactlyOnce) {
  RenderTexture tex(32, 32);
  Camera* mapCam = AddCamera(Vec3(0, 0, -6), Vec3(0));
  mapCam->targetTexture = &tex;
  mapCam->SetEnabled(false);
  MeshRenderer* box = AddBox(Vec3(0), Vec3(2.0f), Vec4(0, 1, 0, 1));
  Frames(2);
  EXPECT_EQ(tex.renderCount, 0u);
  mapCam->RenderOnce();
  Frames(3);
  EXPECT_EQ(tex.renderCount, 1u);
  EXPECT_GT(At(tex.image, Vec2(16, 16)).g, 0.95f);
  EXPECT_FALSE(box->isVisible()) << "no enabled camera saw it";
}

TEST_F(RenderTextureTest, AOneOffPictureAskedForOnAFrameThatIsNotDrawnWaitsForTheNextDrawnFrame) {
  RenderTexture tex(32, 32);
  Camera* mapCam = AddCamera(Vec3(0, 0, -6), Vec3(0));
  mapCam->targetTexture = &tex;
  mapCam->SetEnabled(false);
  AddBox(Vec3(0), Vec3(2.0f), Vec4(0, 1, 0, 1));
  renderer->drawing = false;  // a headless screenshot run skips drawing until its last frame
  mapCam->RenderOnce();
  Frames(2);
  EXPECT_EQ(tex.renderCount, 0u);
  renderer->drawing = true;
  Frames(1);
  EXPECT_EQ(tex.renderCount, 1u) << "the request survived the frames that were not drawn";
  EXPECT_GT(At(tex.image, Vec2(16, 16)).g, 0.95f);
}

// A texture camera sees red above green. Read back, the picture's first rows are red; shown on a
// sprite, the screen shows red above green whether the picture was read back (uploaded from the
// copy) or stayed on the GPU (sampled from the target itself, with no pixels in `image`).
TEST_F(RenderTextureTest, APictureKeptOnTheGpuShowsTheSameWayUpAsOneReadBack) {
  struct Case {
    const char* name;
    bool readBack;
  };
  Image screens[2];
  const Case cases[] = {{"read back", true}, {"kept on the GPU", false}};
  RenderTexture textures[2] = {RenderTexture(64, 64), RenderTexture(64, 64)};  // outlive the scenes
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    if (i > 0) {  // a fresh scene and renderer
      TearDown();
      SetUp();
    }
    RenderTexture& tex = textures[i];
    tex.SetReadBack(c.readBack);
    Camera* texCam = AddCamera(Vec3(0, 0, -6), Vec3(0));
    texCam->targetTexture = &tex;
    texCam->depth = -1.0f;  // before the screen, which shows its picture
    texCam->cullingMask = 1u << 5;
    AddBox(Vec3(0, 1.5f, 0), Vec3(4, 2, 1), Vec4(1, 0, 0, 1))->gameObject().SetLayer(5);
    AddBox(Vec3(0, -1.5f, 0), Vec3(4, 2, 1), Vec4(0, 1, 0, 1))->gameObject().SetLayer(5);
    Camera* screenCam = AddCamera(Vec3(0, 0, -6), Vec3(0));
    screenCam->cullingMask = 1u << 0;
    GameObject* board = scene->CreateObject("Board");
    auto* sprite = board->AddComponent<SpriteRenderer>();
    sprite->image = &tex.image;
    sprite->size = Vec2(4.0f);
    Frames(2);
    if (c.readBack) {
      EXPECT_GT(At(tex.image, Vec2(32, 12)).r, 0.95f) << "top rows red";
      EXPECT_GT(At(tex.image, Vec2(32, 52)).g, 0.95f) << "bottom rows green";
    } else {
      EXPECT_TRUE(tex.image.rgba.empty()) << "nothing copied back";
    }
    screens[i] = Shot();
    const Vec3 up = Around(screens[i], Vec2(kWidth / 2, kHeight / 2 - 18)), down = Around(screens[i], Vec2(kWidth / 2, kHeight / 2 + 18));
    EXPECT_GT(up.r, 0.8f) << c.name;
    EXPECT_LT(up.g, 0.2f) << c.name;
    EXPECT_GT(down.g, 0.8f) << c.name;
    EXPECT_LT(down.r, 0.2f) << c.name;
  }
  int differing = 0;
  for (size_t k = 0; k < screens[0].rgba.size(); ++k) differing += std::abs(screens[0].rgba[k] - screens[1].rgba[k]) > 8;
  EXPECT_LT(differing, 40) << "the same picture either way";
}

// Texture cameras that need no shadow map draw before it is made; one whose picture has lit
// ground receiving shadows, or sprites whose blob shadows test against the map, must still get
// this frame's shadows: its picture matches the screen's of the same view.
TEST_F(RenderTextureTest, ATextureCameraSeesTheSunsShadowsAsTheScreenDoes) {
  struct Case {
    const char* name;
    bool lit;   // lit ground and box: the box casts a shadow on the ground
    bool blob;  // a sprite whose blob shadow gives way where the map reaches
  };
  const Case cases[] = {{"lit ground", true, false}, {"a blob-shadowed sprite on unlit ground", false, true}};
  RenderTexture textures[2] = {RenderTexture(kWidth, kHeight), RenderTexture(kWidth, kHeight)};  // outlive the scenes
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    RenderTexture& tex = textures[i];
    if (i > 0) {  // a fresh scene and renderer
      TearDown();
      SetUp();
    }
    renderer->settings().qualityLevel = 2;  // shadows on
    Camera* texCam = AddCamera(Vec3(0, 10, 0), Vec3(0, 0, 1));
    texCam->transform().SetRotation(Euler(90, 0, 0));  // straight down
    texCam->targetTexture = &tex;
    texCam->depth = -1.0f;
    Camera* screenCam = AddCamera(Vec3(0, 10, 0), Vec3(0, 0, 1));
    screenCam->transform().SetRotation(Euler(90, 0, 0));
    AddBox(Vec3(0, -0.5f, 0), Vec3(20, 1, 20), Vec4(0.8f, 0.8f, 0.8f, 1), !c.lit);
    AddBox(Vec3(0, 1.0f, 0), Vec3(1.5f, 2.0f, 1.5f), Vec4(0.8f, 0.2f, 0.2f, 1), !c.lit);
    Light* sun = AddSun(Vec3(60, 20, 0), true);
    if (c.blob) {
      AddGroundBlob(Vec3(2, 0, 0), true);  // shown without the shadow map, hidden where it reaches
    }
    sun->shadows = false;
    Frames();
    const Image unshadowed = Shot();
    sun->shadows = true;
    Frames();
    const Image screen = Shot();
    ASSERT_EQ(tex.image.rgba.size(), screen.rgba.size()) << c.name;
    int shadowed = 0, differing = 0;
    for (size_t k = 0; k < screen.rgba.size(); k += 4) {
      shadowed += std::abs(screen.rgba[k] - unshadowed.rgba[k]) > 40;
      differing += std::abs(screen.rgba[k] - tex.image.rgba[k]) > 8;
    }
    EXPECT_GT(shadowed, 100) << c.name << ": the screen's picture changes with the shadow map";
    EXPECT_LT(differing, 40) << c.name << ": the texture shows the same picture, shadow included";
  }
}

}  // namespace
}  // namespace zn::test
