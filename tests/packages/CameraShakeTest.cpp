/*
 * Runs a shaking camera under a rig at 60 frames a second and checks that the shake is added on
 * top of the camera's local pose and leaves nothing behind when it ends. Frame counts are chosen
 * against the two times given to ShakeOnce, whose sum is the shake's length in seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/packages/CameraShake.h"

namespace zn {
namespace {

// Members are initialised in the order declared, so the scene must come before the loop and the
// objects, and the rig before the camera parented to it. The fixed scene seed makes runs
// repeatable.
struct ShakeRun {
  Scene scene{"shake", 42};
  FrameLoop loop{1.0 / 60.0};
  GameObject* rig = scene.CreateObject("CameraRig");
  GameObject* cam = scene.CreateObject("Camera", &rig->transform());
  CameraShake* shake = cam->AddComponent<CameraShake>();
  // The camera hangs behind and above the rig's pivot, looking down a little.
  const Vec3 restPosition{0.0f, 1.5f, -4.0f};
  const Quat restRotation = Euler(10.0f, 0.0f, 0.0f);
  ShakeRun() {
    loop.SetScene(&scene);
    rig->transform().SetPosition({10, 2, -5});
    cam->transform().SetLocalPosition(restPosition);
    cam->transform().SetLocalRotation(restRotation);
  }
};

TEST(CameraShake, OffsetReturnsToZeroAfterFadeOutAndTheRigNeverMoves) {
  ShakeRun r;
  EXPECT_EQ(r.scene.Service<CameraShake>(), r.shake) << "what game code shakes";
  r.shake->ShakeOnce(2.0f, 3.0f, 0.1f, 0.6f);
  float peak = 0.0f;
  for (int i = 0; i < 30; ++i) {
    r.loop.RunFrame();
    peak = std::max(peak, glm::length(r.shake->positionOffset()));
    EXPECT_EQ(r.rig->transform().position(), Vec3(10, 2, -5));
  }
  // Without a visible peak the zero checks below would pass for a shake that never started.
  EXPECT_GT(peak, 0.05f);
  r.scene.time().timeScale = 0.0f;  // shakes run on unscaled time
  // The shake lasts 0.1 + 0.6 = 0.7 s and 0.5 s have run; these 15 frames reach 0.75 s. On scaled
  // time it would stay frozen and active.
  for (int i = 0; i < 15; ++i) r.loop.RunFrame();
  EXPECT_EQ(r.shake->activeCount(), 0);
  EXPECT_EQ(r.shake->positionOffset(), Vec3(0.0f));
  EXPECT_EQ(r.shake->rotationOffset(), Vec3(0.0f));
  // Back exactly where it hung, not at the rig's pivot.
  EXPECT_EQ(r.cam->transform().localPosition(), r.restPosition);
  // Angles read back from a quaternion carry rounding, hence a tolerance here and none for the
  // position.
  EXPECT_LT(glm::length(r.cam->transform().localEulerAngles() - Vec3(10, 0, 0)), 1e-3f);
}

TEST(CameraShake, ALocalPoseSetDuringAShakeIsTheNewRest) {
  ShakeRun r;
  r.shake->ShakeOnce(2.0f, 3.0f, 0.1f, 0.3f);
  for (int i = 0; i < 10; ++i) r.loop.RunFrame();
  EXPECT_NE(r.cam->transform().localPosition(), r.restPosition) << "shaking";
  // Set 10 frames into a 0.4 s shake, while the camera is displaced. Restoring a rest pose
  // remembered from the start would undo it.
  r.cam->transform().SetLocalPosition({0.0f, 1.0f, -2.0f});  // a zoom moves the camera in
  for (int i = 0; i < 30; ++i) r.loop.RunFrame();
  EXPECT_EQ(r.shake->activeCount(), 0);
  EXPECT_EQ(r.cam->transform().localPosition(), Vec3(0.0f, 1.0f, -2.0f));
}

TEST(CameraShake, ShakesAddUpAndRepeatWithTheSameSeed) {
  auto trace = [](int shakes) {
    ShakeRun r;
    for (int i = 0; i < shakes; ++i) r.shake->ShakeOnce(2.5f, 4.0f, 0.2f, 0.7f);
    std::vector<Vec3> out;
    for (int i = 0; i < 40; ++i) {
      r.loop.RunFrame();
      out.push_back(r.shake->positionOffset());
    }
    // 40 frames are 0.67 s, short of the 0.9 s length, so no shake has ended yet.
    EXPECT_EQ(r.shake->activeCount(), shakes);
    return out;
  };
  std::vector<Vec3> one = trace(1), again = trace(1), three = trace(3);
  EXPECT_EQ(one, again);
  float sumOne = 0, sumThree = 0;
  for (size_t i = 0; i < one.size(); ++i) {
    sumOne += glm::length(one[i]);
    sumThree += glm::length(three[i]);
  }
  // Offsets pointing different ways partly cancel, so the sum is asked to be clearly larger, not
  // three times as large.
  EXPECT_GT(sumThree, sumOne * 1.3f);
}

}  // namespace
}  // namespace zn
