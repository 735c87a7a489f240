#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

zn::GameObject* Solid(GameStage& st, const char* name, zn::Vec3 centre, zn::Vec3 size) {
  zn::GameObject* o = st.scene.CreateObject(name);
  o->transform().SetPosition(centre);
  o->AddComponent<zn::BoxCollider>(size);
  return o;
}

// The player stands in the inside corner of two walls, or with its back to a tree trunk; the
// view is turned to 16 headings in turn. At each, once the camera has settled, the head and
// the torso are on screen in front of the near plane, nothing stands between the camera and
// the head, and the camera is not inside anything.
TEST(CameraPullIn, HeadAndTorsoStayInViewFromSixteenHeadingsAtACornerAndATree) {
  for (const char* place : {"corner", "tree"}) {
    GameStage st;
    st.Frames(40);  // landed at the spawn point
    const zn::Vec3 p = st.player->transform().position();
    const float r = 0.35f + 0.1f;  // the capsule's radius and a hand's width
    if (std::string(place) == "corner") {
      Solid(st, "wallA", {p.x - 2.5f, 2.0f, p.z + r + 0.1f}, {6.2f, 4.0f, 0.2f});
      Solid(st, "wallB", {p.x + r + 0.1f, 2.0f, p.z - 2.5f}, {0.2f, 4.0f, 6.2f});
    } else {
      Solid(st, "trunk", {p.x, 1.5f, p.z + r + 0.2f}, {0.4f, 3.0f, 0.4f});  // as the city's trees
    }
    st.Frames(2);
    zn::Camera* cam = st.cam->mainCamera.get();
    for (int k = 0; k < 16; ++k) {
      const float heading = 22.5f * static_cast<float>(k);
      st.cam->LookAngle(heading);
      st.cam->timeOffset = 0;  // as if the look pad had just let go
      st.Frames(60);  // 1.2 s: settled, and short of the 2 s after which the view recentres
      const zn::Vec3 feet = st.player->transform().position();
      const zn::Vec3 eye = cam->transform().position();
      for (float h : {1.65f, 1.15f}) {  // head, torso
        const zn::Vec3 s = cam->WorldToScreenPoint(feet + zn::Vec3(0, h, 0));
        EXPECT_TRUE(s.x >= 0 && s.x <= 1280 && s.y >= 0 && s.y <= 720 && s.z > cam->nearClip)
            << place << ", heading " << heading << ", height " << h << ": screen " << s.x << ", " << s.y
            << ", depth " << s.z;
      }
      const zn::Vec3 head = feet + zn::Vec3(0, 1.65f, 0);
      zn::RaycastHit hit;
      EXPECT_FALSE(st.physics->Raycast(eye, glm::normalize(head - eye), zn::Distance(eye, head), hit, zn::LayerMask(1)))
          << place << ", heading " << heading << ": something between the camera and the head";
      EXPECT_FALSE(st.physics->CheckSphere(eye, 0.05f, zn::LayerMask(1)))
          << place << ", heading " << heading << ": the camera is inside something";
    }
  }
}

// On open ground, whatever the tilt and heading, the crosshair (the middle of the screen, a
// ring 23 px across its radius) stays off the head (0.12 m round its centre).
TEST(CameraPullIn, TheCrosshairDoesNotSitOnTheHead) {
  GameStage st;
  st.Frames(40);
  zn::Camera* cam = st.cam->mainCamera.get();
  for (float tilt : {-35.0f, -15.0f, 0.0f, 15.0f, 35.0f})
    for (float heading : {0.0f, 90.0f, 200.0f}) {
      st.cam->LookAngle(heading);
      st.cam->TiltAngle(tilt);
      st.cam->timeOffset = 0;
      st.Frames(60);
      const zn::Vec3 head = st.player->transform().position() + zn::Vec3(0, 1.65f, 0);
      const zn::Vec3 c = cam->WorldToScreenPoint(head);
      const zn::Vec3 rim = cam->WorldToScreenPoint(head + cam->transform().right() * 0.12f);
      const float headPx = glm::length(zn::Vec2(rim - c));
      const float fromMiddle = glm::length(zn::Vec2(c) - zn::Vec2(640, 360));
      EXPECT_GT(fromMiddle, headPx + 23.0f) << "tilt " << tilt << ", heading " << heading;
    }
}

// Aiming with a wall close behind: the camera still keeps off the wall, but the view stays
// the weapon's (it does not turn onto the character as the plain view does).
TEST(CameraPullIn, AimingKeepsTheWeaponsViewWhilePulledIn) {
  for (bool aiming : {true, false}) {
    GameStage st;
    st.Frames(40);
    st.player->curWeapon.id = 1;
    st.player->curWeapon.weaponType = WeaponType::pistol;
    st.player->curWeapon.curAmmo = 12;
    st.Hold("Zoom", aiming);
    const zn::Vec3 p = st.player->transform().position();
    Solid(st, "wall", {p.x, 2.0f, p.z - 0.55f - 0.1f}, {8.0f, 4.0f, 0.2f});  // a hand's width behind
    st.Frames(80);
    ASSERT_EQ(st.player->states.isAiming, aiming);
    zn::Transform& eye = st.cam->camObst->transform();
    const float off = std::acos(zn::Clamp(glm::dot(eye.forward(), st.cam->camTrans->transform().forward()), -1.0f, 1.0f)) * zn::kRad2Deg;
    if (aiming) {
      EXPECT_LT(off, 0.5f) << "the aim view turned away from the weapon's line";
    } else {
      EXPECT_GT(off, 5.0f) << "the plain view turns onto the character";
    }
    EXPECT_FALSE(st.physics->CheckSphere(eye.position(), 0.05f, zn::LayerMask(1))) << (aiming ? "aiming" : "plain");
  }
}

}  // namespace
}  // namespace Zarnet
