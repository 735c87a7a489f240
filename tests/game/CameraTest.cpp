#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

TEST(Camera, RecentresBehindThePlayerAfterTwoIdleSeconds) {
  GameStage st;
  st.Frames(2);
  st.cam->offsetSpeed = 4.0f;
  st.player->transform().SetRotation(zn::Euler(0, 90, 0));
  st.Frames(60);  // 1.2 s idle: still where it was
  EXPECT_NEAR(st.cam->transform().eulerAngles().y, 0.0f, 1.0f);
  st.Frames(150);
  EXPECT_LT(std::fabs(zn::DeltaAngle(st.cam->transform().eulerAngles().y, 90.0f)), 3.0f);
  EXPECT_NEAR(zn::DeltaAngle(st.cam->lookAngle, 90.0f), 0.0f, 3.0f)
      << "manual control resumes from the recentred angle";
  float before = st.cam->lookAngle;
  st.Axis("CNMouseX", 1.0f);
  st.Frames(1);
  EXPECT_LT(std::fabs(st.cam->lookAngle - before), 1.0f) << "no jump when the look pad takes over";
}

TEST(Camera, TiltLimitsDependOnTheWeapon) {
  struct Case {
    int weapon;
    float lowest;
  };
  for (Case c : {Case{1, 35.0f}, Case{17, 20.0f}, Case{18, 20.0f}}) {
    GameStage st;
    st.Frames(2);
    st.player->curWeapon.id = c.weapon;
    st.cam->rotateSpeed = 1.0f;
    st.Axis("CNMouseY", -1.0f);  // look down as far as it goes
    st.Frames(100);
    EXPECT_NEAR(st.cam->tiltAngle, c.lowest, 0.01f) << "weapon " << c.weapon;
  }
}

TEST(Camera, WallPullsInButTriggersAndOwnCollidersDoNot) {
  GameStage st;
  st.Frames(10);
  zn::Vec3 head = st.player->transform().position() + zn::Vec3(0, 1.8f, 0);
  zn::Vec3 camPos = head + zn::Vec3(0, 0, -3);
  EXPECT_EQ(st.cam->checkObstacles(camPos, head, 0.1f), 0.0f) << "nothing in the way";

  zn::GameObject* trigger = st.scene.CreateObject("trigger");
  trigger->transform().SetPosition(head + zn::Vec3(0, 0, -1.5f));
  trigger->AddComponent<zn::BoxCollider>(zn::Vec3(4, 4, 0.2f))->SetTrigger(true);
  st.Frames(1);
  EXPECT_EQ(st.cam->checkObstacles(camPos, head, 0.1f), 0.0f) << "triggers never pull in";

  zn::GameObject* wall = st.scene.CreateObject("wall");
  wall->transform().SetPosition(head + zn::Vec3(0, 0, -2.0f));
  wall->AddComponent<zn::BoxCollider>(zn::Vec3(4, 4, 0.2f));
  st.Frames(1);
  float d = st.cam->checkObstacles(camPos, head, 0.1f);
  EXPECT_NEAR(d, 1.1f, 0.15f) << "camera to the wall's near face";
}

TEST(Camera, TargetViewRunsInSlowMotionForRealSeconds) {
  GameStage st;
  st.Frames(2);
  zn::GameObject* point = st.scene.CreateObject("boom");
  point->transform().SetPosition({30, 0, 30});
  st.cam->TargetCamera(point->transform(), 2.0f);
  EXPECT_FLOAT_EQ(st.scene.time().timeScale, 0.3f);
  EXPECT_FALSE(st.gm->canCheckObstcl);
  st.Frames(95);  // 1.9 s of real time
  EXPECT_FLOAT_EQ(st.scene.time().timeScale, 0.3f);
  st.Frames(10);
  EXPECT_FLOAT_EQ(st.scene.time().timeScale, 1.0f);
  EXPECT_FALSE(st.gm->canCheckObstcl);
  st.Frames(30);  // 0.5 s later the obstacle check is back
  EXPECT_TRUE(st.gm->canCheckObstcl);
}

TEST(Camera, ScopeViewOnlyOnceFieldOfViewIsClose) {
  GameStage st;
  st.Frames(2);
  zn::Camera* cam = st.cam->mainCamera.get();
  st.player->curWeapon.scope = true;
  st.Hold("Zoom", true);
  bool sawWide = false;
  for (int i = 0; i < 200; ++i) {
    st.Frames(1);
    bool scopeMask = cam->cullingMask == st.cam->scopeMask;
    if (cam->fieldOfView - st.cam->values.scopeFOV > 2.0f) {
      sawWide = true;
      EXPECT_FALSE(scopeMask) << "fov " << cam->fieldOfView;
    } else {
      EXPECT_TRUE(scopeMask) << "fov " << cam->fieldOfView;
    }
  }
  EXPECT_TRUE(sawWide);
}

}  // namespace
}  // namespace Zarnet
