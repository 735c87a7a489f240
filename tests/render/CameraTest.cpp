// Camera maths: left-handed projection, screen points with a top-left origin, rays.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace zn {
namespace {

// Checks that a camera's world-to-screen projection and its screen-to-ray conversion agree on
// axes, pixel origin and depth, and undo each other. SetUp puts the camera off the origin and
// turns it on two axes, so a swapped axis or wrong sign can't cancel out. No output size is set,
// so the expected pixels rest on a 1280 by 720 default.
class CameraMaths : public ::testing::Test {
 protected:
  Scene scene{"camera", 1};
  Camera* cam = nullptr;
  void SetUp() override {
    GameObject* o = scene.CreateObject("Camera");
    o->transform().SetPositionAndRotation(Vec3(3, 2, -5), Euler(10, 30, 0));
    cam = o->AddComponent<Camera>();
  }
};

TEST_F(CameraMaths, AxesMatchTheScreen) {
  const Transform& t = cam->transform();
  Vec3 centre = cam->WorldToScreenPoint(t.position() + t.forward() * 10.0f);
  EXPECT_NEAR(centre.x, 640.0f, 0.01f);
  EXPECT_NEAR(centre.y, 360.0f, 0.01f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-3f) << "z is the distance in front";
  Vec3 right = cam->WorldToScreenPoint(t.position() + t.forward() * 10.0f + t.right());
  Vec3 up = cam->WorldToScreenPoint(t.position() + t.forward() * 10.0f + t.up());
  EXPECT_GT(right.x, 640.0f);
  EXPECT_NEAR(right.y, 360.0f, 0.01f);
  EXPECT_LT(up.y, 360.0f) << "screen y grows downward";
  EXPECT_LT(cam->WorldToScreenPoint(t.position() - t.forward() * 4.0f).z, 0.0f) << "behind";
  // The top edge of the view is half the field of view above forward.
  Vec3 top = t.position() + (t.rotation() * Euler(-30.0f, 0, 0)) * kForward * 10.0f;
  // The point is 10 m along the tilted direction, so its depth is 10·cos 30° ≈ 8.7. Landing on row
  // 0 implies a default vertical field of view of 60°.
  EXPECT_NEAR(cam->WorldToScreenPoint(top).y, 0.0f, 0.05f);
}

TEST_F(CameraMaths, RayThroughAPixelComesBackToThatPixel) {
  const Vec2 pixels[] = {{0, 0}, {1280, 720}, {100, 600}, {640, 360}, {1000, 50}};
  for (Vec2 px : pixels) {
    Ray r = cam->ScreenPointToRay(px);
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-4f);
    for (float d : {1.0f, 25.0f, 300.0f}) {
      Vec3 back = cam->WorldToScreenPoint(r.GetPoint(d));
      EXPECT_NEAR(back.x, px.x, 0.05f) << d;
      EXPECT_NEAR(back.y, px.y, 0.05f) << d;
    }
  }
  Ray centre = cam->ScreenPointToRay(Vec2(640, 360));
  EXPECT_GT(glm::dot(centre.direction, cam->transform().forward()), 0.9999f);
  // Rays start on the near plane, not at the camera's position.
  EXPECT_NEAR(glm::dot(centre.origin - cam->transform().position(), cam->transform().forward()), cam->nearClip, 1e-3f);
}

TEST_F(CameraMaths, ViewportMapsIntoItsPartOfTheScreen) {
  // The order is x, y, width, height, with y counted from the top. The centre is (0.5 + 0.25)·1280
  // = 960 and (0 + 0.25)·720 = 180.
  cam->viewport = Vec4(0.5f, 0.0f, 0.5f, 0.5f);  // top-right quarter
  const Transform& t = cam->transform();
  Vec3 centre = cam->WorldToScreenPoint(t.position() + t.forward() * 10.0f);
  EXPECT_NEAR(centre.x, 960.0f, 0.01f);
  EXPECT_NEAR(centre.y, 180.0f, 0.01f);
  EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-4f);
  Ray r = cam->ScreenPointToRay(Vec2(960, 180));
  EXPECT_GT(glm::dot(r.direction, t.forward()), 0.9999f);
}

}  // namespace
}  // namespace zn
