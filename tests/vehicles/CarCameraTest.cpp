/*
 * Checks three cameras round a vehicle or model: the rig with its chase, viewpoint and tank views,
 * the mouse orbit, and the follow camera. Objects are placed by hand and the scene is run for a
 * fixed number of 0.02 s frames, because the cameras ease towards their goal and can be compared
 * with it only once settled. The orbit tests feed touches through the runtime's input queue
 * instead of setting angles.
 */
#include <cmath>

#include "engine/input/InputEvent.h"
#include "engine/packages/CarFollowCamera.h"
#include "engine/render/Camera.h"
#include "tests/vehicles/CarFixture.h"
#include "vehicles/MouseOrbitImproved.h"
#include "vehicles/VehicleCamera.h"

namespace Zarnet::testing {
namespace {

/// A vehicle camera rig (root → pivot → camTrans → camObst) following a box "vehicle".
class VehicleCameraTest : public CarTest {
 protected:
  void SetUp() override {
    Floor();
    scene.BeginBatch();
    scene.CreateObject("GameManager")->AddComponent<GameManager>();
    // A bare object without body or collider: it stays where a test puts it and can't block the
    // camera's own line of sight.
    vehicle = scene.CreateObject("Vehicle");
    vehicle->transform().SetPosition(zn::Vec3(0.0f, 0.5f, 0.0f));
    zn::GameObject* rig = scene.CreateObject("VehicleCamera");
    vc = rig->AddComponent<VehicleCamera>();
    zn::GameObject* pivot = scene.CreateObject("Pivot", &rig->transform());
    zn::GameObject* camTrans = scene.CreateObject("CamTrans", &pivot->transform());
    obst = scene.CreateObject("CamObst", &camTrans->transform());
    obst->AddComponent<zn::Camera>();
    vc->target = vehicle;
    vc->pivot = pivot;
    vc->camTrans = camTrans;
    vc->camObst = obst;
    scene.EndBatch();
  }
  zn::GameObject* vehicle = nullptr;
  zn::GameObject* obst = nullptr;
  VehicleCamera* vc = nullptr;
};

TEST_F(VehicleCameraTest, ChaseSitsBehindAndAboveAtTheSettledPitch) {
  vehicle->transform().SetRotation(zn::Euler(0.0f, 90.0f, 0.0f));
  Steps(200);
  zn::Vec3 e = zn::EulerAngles(vc->transform().rotation());
  EXPECT_NEAR(zn::DeltaAngle(e.y, 90.0f), 0.0f, 0.5f);
  EXPECT_NEAR(zn::DeltaAngle(e.x, 20.0f), 0.0f, 0.5f);
  // Behind along −X (the vehicle faces +X), 5 m back along the pitched view, 1 m up.
  float r = 20.0f * zn::kDeg2Rad;
  // With a 20 degree pitch this is 4.70 m back and 1.71 m up, so the goal is about (−4.70, 3.21,
  // 0).
  zn::Vec3 want = zn::Vec3(0, 0.5f + 1.0f, 0) + zn::Vec3(-std::cos(r) * 5.0f, std::sin(r) * 5.0f, 0.0f);
  EXPECT_LT(zn::Distance(vc->transform().position(), want), 0.05f);
}

TEST_F(VehicleCameraTest, WallBeforeTheCameraPullsItInByTheGap) {
  Steps(100);  // settled behind the vehicle
  struct Case {
    bool wall;
    float expectZ;
  };
  // The obstacle test looks from 3 m above the vehicle to the camera. A wall across that
  // line 2 m in front of the camera leaves 2 m between camera and hit.
  zn::GameObject* wall = nullptr;
  // The order matters: the second case removes the wall that the first one built and shows the
  // camera easing back.
  for (Case c : {Case{true, 2.0f}, Case{false, 0.0f}}) {
    SCOPED_TRACE(c.wall);
    if (c.wall) {
      zn::Vec3 cam = obst->transform().position();
      zn::Vec3 eye = vehicle->transform().position() + zn::Vec3(0, 3, 0);
      zn::Vec3 d = glm::normalize(eye - cam);
      wall = scene.CreateObject("Wall");
      // The wall is turned to face the line, and being 0.02 m thick its surface lies almost
      // exactly 2 m from the camera.
      wall->transform().SetPositionAndRotation(cam + d * 2.0f, zn::LookRotation(d));
      wall->AddComponent<zn::BoxCollider>(zn::Vec3(6.0f, 6.0f, 0.02f));
    } else {
      scene.Remove(wall);
    }
    Steps(60);
    EXPECT_NEAR(obst->transform().localPosition().z, c.expectZ, 0.15f);
  }
}

TEST_F(VehicleCameraTest, ViewpointSnapsPlaceAndTurnsRotationOverFrames) {
  Steps(50);
  zn::GameObject* view = scene.CreateObject("View1");
  view->transform().SetPositionAndRotation(zn::Vec3(3.0f, 2.0f, 4.0f), zn::Euler(0.0f, 150.0f, 0.0f));
  vc->cameraSwitchView.push_back(view);
  // Switch counts views from 1, so 1 picks the entry just pushed at index 0.
  vc->Switch = 1;
  Steps(1);
  EXPECT_LT(zn::Distance(vc->transform().position(), view->transform().position()), 1e-4f) << "place at once";
  float first = zn::Angle(vc->transform().rotation(), view->transform().rotation());
  EXPECT_GT(first, 20.0f) << "rotation still turning";
  Steps(120);
  EXPECT_LT(zn::Angle(vc->transform().rotation(), view->transform().rotation()), 0.5f);
}

TEST_F(VehicleCameraTest, TankModePlacesTheCameraAlongTheForwardAxis) {
  vc->TankCamera();
  zn::Vec3 at = vehicle->transform().position() + zn::Vec3(0, 0, 10) + zn::Vec3(0, 2, 0);
  EXPECT_LT(zn::Distance(vc->transform().position(), at), 1e-4f);
  vehicle->transform().SetPosition(zn::Vec3(10.0f, 0.5f, 0.0f));
  // The camera starts at x = 0 and its goal is now x = 10, so one frame moves it 0.5.
  Steps(1);
  // 5 % of the way per frame.
  EXPECT_NEAR(vc->transform().position().x, 0.5f, 1e-3f);
}

TEST(OrbitCamera, ClampAngleWrapsOnceThenClamps) {
  struct Case {
    float in, out;
  };
  // −370 gains one turn to −10 and is raised to 10; 370 loses one to land on 10; 85 and 5 are only
  // clamped.
  for (Case c : {Case{85, 80}, Case{-370, 10}, Case{45, 45}, Case{370, 10}, Case{5, 10}})
    EXPECT_FLOAT_EQ(MouseOrbitImproved::ClampAngle(c.in, 10, 80), c.out) << c.in;
}

class OrbitTest : public CarTest {
 protected:
  void SetUp() override {
    scene.BeginBatch();
    model = scene.CreateObject("Model");
    zn::GameObject* o = scene.CreateObject("Orbit");
    o->transform().SetRotation(zn::Euler(30.0f, 0.0f, 0.0f));
    o->AddComponent<zn::Camera>();
    orbit = o->AddComponent<MouseOrbitImproved>();
    orbit->target = model;
    scene.EndBatch();
    Steps(1);
  }
  // Only queues the event; a frame has to run before the orbit sees it, so callers follow each
  // call with Steps(1). Phases other than Began and Ended are sent as a move.
  void Touch(zn::TouchPhase phase, zn::Vec2 at) {
    zn::InputEvent e;
    e.type = phase == zn::TouchPhase::Began   ? zn::InputEvent::Type::TouchDown
             : phase == zn::TouchPhase::Ended ? zn::InputEvent::Type::TouchUp
                                              : zn::InputEvent::Type::TouchMove;
    e.touchId = 1;
    e.x = at.x;
    e.y = at.y;
    runtime->input().Queue(e);
  }
  zn::GameObject* model = nullptr;
  MouseOrbitImproved* orbit = nullptr;
};

TEST_F(OrbitTest, TurnsByItselfPausesOnADragAndResumesASecondLater) {
  float x0 = orbit->x;
  Steps(50);
  EXPECT_NEAR(orbit->x - x0, 87.5f, 2.0f) << "87.5 degrees a second by itself";
  Touch(zn::TouchPhase::Began, {100, 100});
  Steps(1);
  Touch(zn::TouchPhase::Moved, {110, 100});
  Steps(1);
  Touch(zn::TouchPhase::Ended, {110, 100});
  Steps(1);
  ASSERT_TRUE(orbit->isManualRotate);
  float held = orbit->x;
  Steps(45);  // 0.9 s after the drag: still paused
  EXPECT_FLOAT_EQ(orbit->x, held);
  // 55 frames after the release make 1.1 s, past the one second pause; the rest, at 1.75 degrees a
  // frame, is enough to exceed 1 degree.
  Steps(10);
  EXPECT_FALSE(orbit->isManualRotate);
  EXPECT_GT(orbit->x, held + 1.0f) << "turning again";
  // The camera stays on its sphere round the model.
  EXPECT_NEAR(zn::Distance(orbit->transform().position(), model->transform().position()), 1.5f, 1e-3f);
}

TEST_F(OrbitTest, DraggingDownHoldsThePitchAtTheLimit) {
  Touch(zn::TouchPhase::Began, {100, 100});
  Steps(1);
  // 800 pixels in all, enough for the last moves to push against the pitch limit.
  for (int i = 1; i <= 20; ++i) {
    Touch(zn::TouchPhase::Moved, {100, 100.0f + 40.0f * static_cast<float>(i)});
    Steps(1);
  }
  EXPECT_FLOAT_EQ(orbit->y, 80.0f);
}

TEST_F(VehicleCameraTest, FollowCameraTrailsLooksAheadAndStaysInFrontOfWalls) {
  zn::GameObject* camObj = scene.CreateObject("CarCamera");
  camObj->AddComponent<zn::Camera>();
  auto* follow = camObj->AddComponent<zn::CarFollowCamera>();
  follow->target = vehicle;
  // Snap puts the camera at its goal at once, so the offset can be checked before a frame runs.
  follow->Snap();
  zn::Vec3 behind = camObj->transform().position() - vehicle->transform().position();
  EXPECT_NEAR(behind.z, -follow->distance, 1e-3f);
  EXPECT_NEAR(behind.y, follow->height, 1e-3f);
  // A wall 3 m behind the car: the camera stays on the car's side of it.
  zn::GameObject* wall = scene.CreateObject("Wall");
  wall->transform().SetPosition(vehicle->transform().position() + zn::Vec3(0, 0, -3.0f));
  wall->AddComponent<zn::BoxCollider>(zn::Vec3(10.0f, 10.0f, 0.2f));
  Steps(30);
  // The wall is 0.2 m thick about z = −3, so its near face is at −2.9, and the vehicle stands at z
  // = 0.
  EXPECT_GT(camObj->transform().position().z, -3.0f + 0.1f);
}

}  // namespace
}  // namespace Zarnet::testing
