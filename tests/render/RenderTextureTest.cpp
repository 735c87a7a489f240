// Cameras that render into a texture, and cameras rendered once on request.
#include "engine/render/RenderTexture.h"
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

}  // namespace
}  // namespace zn::test
