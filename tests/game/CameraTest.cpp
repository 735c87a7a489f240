/*
 * Runs the camera rig and the player's input handling inside a whole game stage and checks what
 * they do over time. Each test builds its own GameStage, sets fields or holds buttons and axes,
 * advances with Frames, and then reads transforms, flags and shared values. Frame counts stand for
 * time: one frame is 0.02 s, so 50 make a second, and the long runs give smoothed values time to
 * settle. The tests work on the same stage parts (st.cam, st.ih, st.player, st.gm), but
 * GameManager::driving is static and outlives a stage, so the test that sets it must also clear
 * it.
 */
#include <cmath>

#include "tests/game/GameFixture.h"
#include "engine/render/Renderer.h"

namespace Zarnet {
namespace {

using testing::GameStage;

// After more than 2 s without look or move input the view turns behind the player, each step
// closing the fraction fixedDeltaTime · offsetSpeed of the angle that is left.
TEST(Camera, RecentresBehindThePlayerAfterTwoIdleSeconds) {
  GameStage st;
  st.cam->offsetSpeed = 4.0f;
  st.Frames(2);  // idle from the first step on
  st.player->transform().SetRotation(zn::Euler(0, 90, 0));
  int idleSteps = 2;
  // Ends at the first step that moves the yaw off 0. The cap of 400 steps turns a view that never
  // recentres into a failed check below instead of an endless loop.
  while (std::fabs(zn::DeltaAngle(st.cam->transform().eulerAngles().y, 0.0f)) < 1e-3f && idleSteps < 400) {
    st.Frames(1);
    ++idleSteps;
  }
  // Steps of 0.02 s: the turn starts in the first step past 2 s, the 101st (the 100th or 102nd
  // with the rounding of the summed steps).
  EXPECT_GE(idleSteps, 100);
  EXPECT_LE(idleSteps, 102);
  // Measured after the first turning step, so the decay below is counted from here and does not
  // depend on which step the turn began in.
  const float startLeft = std::fabs(zn::DeltaAngle(st.cam->transform().eulerAngles().y, 90.0f));
  st.Frames(20);
  const float left = std::fabs(zn::DeltaAngle(st.cam->transform().eulerAngles().y, 90.0f));
  // Each step leaves 1 - 0.02 * 4 = 0.92 of the angle, and 0.92 to the 20th is about 0.189. If the
  // first step left 82.8 of the 90 degrees, about 15.6 remain after these 20.
  EXPECT_NEAR(left, startLeft * std::pow(1.0f - 0.02f * 4.0f, 20.0f), 0.1f);
  st.Frames(150);
  EXPECT_LT(std::fabs(zn::DeltaAngle(st.cam->transform().eulerAngles().y, 90.0f)), 0.1f);
  EXPECT_NEAR(zn::DeltaAngle(st.cam->lookAngle, 90.0f), 0.0f, 0.1f)
      << "manual control resumes from the recentred angle";
  // lookAngle has to have followed the recentring. Had it kept its old value near 0, the first
  // look input would swing the view back by some 90 degrees.
  float before = st.cam->lookAngle;
  st.Axis("CNMouseX", 1.0f);
  st.Frames(1);
  EXPECT_LT(std::fabs(st.cam->lookAngle - before), 1.0f) << "no jump when the look pad takes over";
}

// Weapons 17 and 18 stop at 20 degrees of downward tilt, weapon 1 at 35. Positive tilt looks down,
// which is why the axis is held at -1 and the limits are positive.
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
    // Long enough to run into the stop, so that the value read is the limit itself and not a point
    // on the way to it.
    st.Frames(100);
    EXPECT_NEAR(st.cam->tiltAngle, c.lowest, 0.01f) << "weapon " << c.weapon;
  }
}

// checkObstacles gives 0 for a clear line, otherwise a distance from the camera. The objects are
// added one after another and stay in place, so the last query also has to pass over the trigger
// and the carried box to find the wall.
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

  // Something the player carries, on a layer the camera otherwise avoids, right behind the head.
  zn::GameObject* own = st.scene.CreateObject("carried", &st.player->transform());
  own->SetLayer(kDefaultLayer);
  own->transform().SetPosition(head + zn::Vec3(0, 0, -0.6f));
  own->AddComponent<zn::Rigidbody>()->SetKinematic(true);  // a body of its own, not part of the player's
  own->AddComponent<zn::BoxCollider>(zn::Vec3(1, 1, 0.2f));
  st.Frames(1);
  EXPECT_EQ(st.cam->checkObstacles(camPos, head, 0.1f), 0.0f) << "the player's own colliders never pull in";

  zn::GameObject* wall = st.scene.CreateObject("wall");
  wall->transform().SetPosition(head + zn::Vec3(0, 0, -2.0f));
  wall->AddComponent<zn::BoxCollider>(zn::Vec3(4, 4, 0.2f));
  st.Frames(1);
  // The distance runs to the side of the wall that faces the head: 3 - 1.9 = 1.1. The side facing
  // the camera lies 2.1 m behind the head and would give 0.9.
  float d = st.cam->checkObstacles(camPos, head, 0.1f);
  // The wall's near face is 1.9 m behind the head, 1.1 m from the camera.
  EXPECT_NEAR(d, 1.1f, 0.02f) << "camera to the wall's near face";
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
  // 105 frames in all, 2.1 s: the time scale is back to normal, but the obstacle check stays off
  // for another half second.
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
  zn::GameObject* overlay = st.scene.CreateObject("ScopeImage");
  zn::GameObject* crouch = st.scene.CreateObject("Crouch");
  zn::GameObject* sprint = st.scene.CreateObject("Run");
  zn::GameObject* cross = st.scene.CreateObject("Crosshair");
  st.cam->scopeImage = overlay;
  st.cam->crouchBut = crouch;
  st.cam->sprintBut = sprint;
  st.cam->crosshair = cross;
  st.player->curWeapon.scope = true;
  st.Hold("Zoom", true);
  // Becomes true once a frame is seen with the field of view more than 2 degrees above the
  // scope's, which shows that the plain side of the rule was tested too.
  bool sawWide = false;
  for (int i = 0; i < 200; ++i) {
    st.Frames(1);
    // The expected state is worked out anew from the current field of view, and the culling mask
    // and the four objects must agree with it within the same frame, on whichever side of the 2
    // degrees it is.
    bool scopeMask = cam->cullingMask == st.cam->scopeMask;
    bool scoped = cam->fieldOfView - st.cam->values.scopeFOV <= 2.0f;
    sawWide = sawWide || !scoped;
    EXPECT_EQ(scopeMask, scoped) << "fov " << cam->fieldOfView;
    EXPECT_EQ(overlay->activeSelf(), scoped) << "fov " << cam->fieldOfView;
    for (zn::GameObject* o : {crouch, sprint, cross}) EXPECT_EQ(o->activeSelf(), !scoped) << o->name();
  }
  EXPECT_TRUE(sawWide);
  st.Hold("Zoom", false);
  st.Frames(2);
  EXPECT_EQ(cam->cullingMask, st.cam->normalMask) << "scope down: normal view at once";
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_TRUE(cross->activeSelf());
}


// Crouching changes only the pivot's height, the left shoulder only flips the sign of its side
// offset, and aiming changes side, distance and field of view. The scope replaces them all: its
// row is crouched and still expects scopeY.
TEST(Camera, OffsetsFollowStanceShoulderAimAndScope) {
  struct Case {
    const char* name;
    bool crouch, left, zoom, armed, scopeWeapon;
    float x, y, z, fov;  // settled pivot side and height, distance, field of view
  };
  // Expected numbers come from a default CameraValues, so the table follows a change of the
  // defaults. It holds as long as the stage's camera keeps those defaults too.
  const CameraValues v;
  const Case cases[] = {
      {"standing", false, false, false, true, false, v.normalX, v.normalY, v.normalZ, v.normalFOV},
      {"crouching", true, false, false, true, false, v.normalX, v.crouchY, v.normalZ, v.normalFOV},
      {"left shoulder", false, true, false, true, false, -v.normalX, v.normalY, v.normalZ, v.normalFOV},
      {"aiming", false, false, true, true, false, v.aimX, v.normalY, v.aimZ, v.normalFOV},
      {"aiming left, crouched", true, true, true, true, false, -v.aimX, v.crouchY, v.aimZ, v.normalFOV},
      {"scope", true, false, true, true, true, v.scopeX, v.scopeY, v.scopeZ, v.scopeFOV},
      // Bare fists cannot aim: holding the button keeps the normal view.
      {"zoom held with fists", false, false, true, false, false, v.normalX, v.normalY, v.normalZ, v.normalFOV},
  };
  for (const Case& c : cases) {
    // A fresh stage for each row, so that no half-finished smoothing from the row before leaks
    // into the next.
    GameStage st;
    st.Frames(2);
    if (c.armed) {
      st.player->curWeapon.weaponType = WeaponType::pistol;
      st.player->curWeapon.curAmmo = 12;
    }
    st.player->curWeapon.scope = c.scopeWeapon;
    st.player->states.isCrouching = c.crouch;
    st.ih->p_references->isLeftPivot->value = c.left;
    st.Hold("Zoom", c.zoom);
    st.Frames(150);
    EXPECT_EQ(st.player->states.isAiming, c.zoom && c.armed) << c.name;
    zn::Vec3 pivot = st.cam->pivot->transform().localPosition();
    EXPECT_NEAR(pivot.x, c.x, 0.01f) << c.name;
    EXPECT_NEAR(pivot.y, c.y, 0.01f) << c.name;
    EXPECT_NEAR(pivot.z, 0.0f, 1e-4f) << c.name << ": the pivot keeps its own depth";
    zn::Vec3 ct = st.cam->camTrans->transform().localPosition();
    EXPECT_NEAR(ct.z, c.z, 0.01f) << c.name;
    EXPECT_NEAR(ct.x, 0.0f, 1e-4f) << c.name;
    EXPECT_NEAR(st.cam->mainCamera->fieldOfView, c.fov, 0.05f) << c.name;
  }
}

// The pull-in shows as the local position of camObst, which is near zero when nothing is in the
// way. Walls on layers 0 and 14 cause it; those on the NPC and player layers must leave it
// untouched.
TEST(Camera, WallBehindThePlayerPullsTheViewInAndLetsGo) {
  struct Case {
    int layer;
    bool pulls;
  };
  for (Case c : {Case{0, true}, Case{14, true}, Case{kNpcLayer, false}, Case{kPlayerLayer, false}}) {
    GameStage st;
    st.Frames(30);
    zn::Transform& obst = st.cam->camObst->transform();
    EXPECT_LT(glm::length(obst.localPosition()), 1e-3f) << "open ground: no pull-in";
    zn::Vec3 head = st.player->transform().position() + zn::Vec3(0, 1.8f, 0);
    zn::GameObject* wall = st.scene.CreateObject("wall");
    wall->SetLayer(c.layer);
    // Between the head and the camera, with room enough for the plain offset.
    wall->transform().SetPosition(head + zn::Vec3(0, 0, -2.3f));
    wall->AddComponent<zn::BoxCollider>(zn::Vec3(6, 6, 0.2f));
    st.Frames(60);
    zn::Vec3 camPos = st.cam->camTrans->transform().position();
    if (!c.pulls) {
      EXPECT_LT(glm::length(obst.localPosition()), 1e-3f) << "layer " << c.layer;
      continue;
    }
    const float face = head.z - 2.2f;  // the wall's near face
    // Negative while the camera is behind the wall, hence the fabs below. With the camera 3.5 m
    // behind the head, for instance, it is -3.5 + 2.2 = -1.3, and the view has to come 1.3
    // forward.
    float toWall = camPos.z - face;
    // 0.7 left, 0.5 up and forward to the wall, stopping a hand's width off its face.
    EXPECT_NEAR(obst.localPosition().x, -0.7f, 0.1f);
    EXPECT_NEAR(obst.localPosition().y, 0.5f, 0.1f);
    EXPECT_NEAR(obst.localPosition().z, std::fabs(toWall), 0.3f) << "forward to the wall";
    EXPECT_GT(obst.position().z, face + 0.1f) << "the camera ends up in front of the wall";

    // The wall is still standing, so only the flag can release the view here, and setting it again
    // must pull the view back in.
    st.gm->canCheckObstcl = false;
    st.Frames(30);
    EXPECT_LT(glm::length(obst.localPosition()), 0.01f) << "the check is off: back in place";
    st.gm->canCheckObstcl = true;
    st.Frames(30);
    EXPECT_GT(obst.localPosition().z, 1.0f) << "and pulled in again";
    st.scene.Remove(wall);
    st.Frames(60);
    EXPECT_LT(glm::length(obst.localPosition()), 0.01f) << "wall gone";
  }
}

// The pull-in distance is capped at 4: from a camera 9 m back that would leave it behind a
// wall 1 m behind the head. It ends in front of the wall instead, the head in sight.
TEST(Camera, FarWallPullsInAtMostFourButNeverLeavesTheCameraBehindTheWall) {
  GameStage st;
  st.Frames(30);
  // Changed on the running camera, so it needs the following frames to travel back to 9 m before
  // the wall is put up.
  st.cam->values.normalZ = -9.0f;
  st.Frames(150);
  zn::Vec3 head = st.player->transform().position() + zn::Vec3(0, 1.8f, 0);
  zn::GameObject* wall = st.scene.CreateObject("wall");
  wall->transform().SetPosition(head + zn::Vec3(0, 0, -1.0f));
  wall->AddComponent<zn::BoxCollider>(zn::Vec3(6, 6, 0.2f));
  st.Frames(80);
  zn::Vec3 eye = st.cam->camObst->transform().position();
  // The cap alone would give -9 + 4 = -5, well behind a wall whose near face is at -0.9.
  EXPECT_GT(eye.z, head.z - 0.9f) << "in front of the wall's near face";
  zn::RaycastHit hit;
  EXPECT_FALSE(st.physics->Raycast(eye, glm::normalize(head - eye), zn::Distance(eye, head), hit, zn::LayerMask(1)));
}

// The wait before the death view lies between 0.4 s (20 frames, not yet dead) and 0.52 s (26
// frames, dead).
TEST(Camera, DeathViewWaitsThenOrbitsAndReInitBringsTheViewBack) {
  GameStage st;
  zn::GameObject* cross = st.scene.CreateObject("Crosshair");
  st.cam->crosshair = cross;
  st.Frames(30);
  st.cam->DeathCamera(3.2f);
  st.Frames(20);  // 0.4 s
  EXPECT_FALSE(st.cam->dead);
  EXPECT_TRUE(cross->activeSelf());
  st.Frames(6);
  ASSERT_TRUE(st.cam->dead);
  EXPECT_FALSE(cross->activeSelf());
  zn::Transform& ct = st.cam->camTrans->transform();
  zn::Transform& pv = st.cam->pivot->transform();
  // The argument of DeathCamera becomes the distance behind the body, at a fixed height of 2.5.
  EXPECT_LT(zn::Distance(ct.localPosition(), zn::Vec3(0, 2.5f, -3.2f)), 1e-4f);
  EXPECT_NEAR(zn::DeltaAngle(ct.localEulerAngles().x, 30.0f), 0.0f, 0.01f) << "looking down on the body";
  EXPECT_LT(glm::length(pv.localPosition()), 1e-4f);
  EXPECT_LT(zn::Distance(st.cam->transform().position(), st.player->transform().position()), 0.05f);
  float yaw = st.cam->transform().eulerAngles().y;
  st.scene.time().timeScale = 0.3f;  // the orbit runs on real time
  st.Frames(50);
  // At a time scale of 0.3, 50 frames hold about 15 physics steps, and each turns 3 * 0.02 = 0.06
  // degrees: 0.9 in all. With scaled time in each step it would be only 0.27. The tolerance is
  // just under one step.
  EXPECT_NEAR(zn::DeltaAngle(yaw, st.cam->transform().eulerAngles().y), 3.0f * 0.02f * 50 * 0.3f, 0.05f)
      << "3 times the real frame time on each physics step";
  st.scene.time().timeScale = 1.0f;
  EXPECT_LT(zn::Distance(ct.localPosition(), zn::Vec3(0, 2.5f, -3.2f)), 1e-4f) << "no follow while dead";

  st.cam->ReInit();
  EXPECT_FALSE(st.cam->dead);
  EXPECT_TRUE(cross->activeSelf());
  EXPECT_EQ(st.cam->tiltAngle, 0.0f);
  // ReInit sets this distance at once; the normal follow then eases it to normalZ over the frames
  // below.
  EXPECT_LT(zn::Distance(ct.localPosition(), zn::Vec3(0, 0, -2.5f)), 1e-4f);
  st.Frames(150);
  EXPECT_NEAR(ct.localPosition().z, st.cam->values.normalZ, 0.01f) << "following again";
}

TEST(Camera, FogComesOnUnderWaterAndTheSceneLookReturns) {
  GameStage st;
  zn::Renderer renderer(st.scene);
  // A reference to the live settings: what the camera writes during Frames is seen here, and what
  // the test writes is what the camera finds.
  zn::RenderSettings& fog = renderer.settings();
  fog.fog = zn::RenderSettings::Fog::Linear;  // the scene's own haze
  fog.fogColor = zn::Vec3(0.7f, 0.8f, 0.9f);
  fog.fogDensity = 0.01f;
  st.cam->waterLevel = -50.0f;
  st.Frames(10);
  EXPECT_EQ(fog.fog, zn::RenderSettings::Fog::Linear) << "above water the scene keeps its fog";
  EXPECT_FALSE(st.cam->isUnderwater);

  st.cam->waterLevel = 20.0f;  // the camera is now below the surface
  st.Frames(1);
  EXPECT_TRUE(st.cam->isUnderwater);
  EXPECT_EQ(fog.fog, zn::RenderSettings::Fog::Exponential);
  EXPECT_EQ(fog.fogColor, st.cam->waterFogColor);
  EXPECT_EQ(fog.fogDensity, st.cam->waterFogDensity);

  st.cam->waterLevel = -50.0f;
  st.Frames(1);
  EXPECT_FALSE(st.cam->isUnderwater);
  EXPECT_EQ(fog.fog, zn::RenderSettings::Fog::Linear);
  EXPECT_EQ(fog.fogColor, zn::Vec3(0.7f, 0.8f, 0.9f));
  EXPECT_EQ(fog.fogDensity, 0.01f);

  // Evening darkens the haze above water; the next dive and return bring back the dark one.
  fog.fogColor = zn::Vec3(0.1f, 0.1f, 0.2f);
  // Frames above water must leave the new haze alone. The look to restore has to be the one in
  // force at the moment of the dive; one kept from the first dive would bring back 0.7, 0.8, 0.9.
  st.Frames(10);
  st.cam->waterLevel = 20.0f;
  st.Frames(1);
  EXPECT_EQ(fog.fogColor, st.cam->waterFogColor);
  st.cam->waterLevel = -50.0f;
  st.Frames(1);
  EXPECT_EQ(fog.fogColor, zn::Vec3(0.1f, 0.1f, 0.2f)) << "the haze of the hour, not of the start";
}

// The compass angle equals the look angle, while elevation is the tilt with its sign turned, since
// positive tilt looks down: a tilt of -20 gives an elevation of 20.
TEST(Camera, GrenadeAnglesAreTheViewsCompassAndElevation) {
  struct Case {
    float look, tilt;
    float compass, elevation;
  };
  for (Case c : {Case{0, 0, 0, 0}, Case{90, -20, 90, 20}, Case{-90, 30, -90, -30}, Case{180, 10, 180, -10}}) {
    GameStage st;
    st.Frames(2);
    st.cam->LookAngle(c.look);
    st.cam->TiltAngle(c.tilt);
    st.Frames(2);
    // Compared through DeltaAngle because -90 and 270 are the same heading. The elevation below is
    // compared directly, so it has to be signed: -30, not 330.
    EXPECT_NEAR(zn::DeltaAngle(st.cam->grenadeHorizontalAngleInput->value, c.compass), 0.0f, 0.05f)
        << "look " << c.look;
    EXPECT_NEAR(st.cam->grenadeVerticalAngleInput->value, c.elevation, 0.05f) << "tilt " << c.tilt;
  }
}

// Input: what the buttons and sticks do to the character.

// A pistol with a loaded magazine.
void GivePistol(StatesManager& p, int ammo = 12) {
  // Aiming needs both a weapon other than fists and a round in the magazine; passing 0 for ammo
  // gives the pistol that cannot be aimed.
  p.curWeapon.id = 1;
  p.curWeapon.weaponType = WeaponType::pistol;
  p.curWeapon.curAmmo = ammo;
}

TEST(Input, HipTapRaisesTheWeaponAndServesOneShotAfterTheDelay) {
  GameStage st;
  st.Frames(20);  // landed
  GivePistol(*st.player);
  st.ih->p_references->targetSpread->value = zn::Vec2(80, 80);
  // A spread of -1 marks that no shot has been passed on; serving one overwrites it with the
  // crosshair's spread divided by 100, here 80 to 0.8.
  st.player->inp.targetSpread = -1;
  st.Hold("Fire", true);
  st.Frames(1);
  st.Hold("Fire", false);
  EXPECT_TRUE(st.player->states.isAiming) << "quick aim";
  EXPECT_TRUE(st.ih->oneShot) << "the tap is kept after the release";
  int servedAt = -1;
  for (int i = 1; i <= 40 && servedAt < 0; ++i) {
    st.Frames(1);
    if (!st.ih->oneShot) servedAt = i;
    // Aim is checked only while the shot is still waiting, as the weapon may be lowered from the
    // frame that serves it.
    if (servedAt < 0) {
      EXPECT_TRUE(st.player->states.isAiming) << "frame " << i;
    }
  }
  // 0.3 s of raising at 0.02 s a frame, counted from the tap.
  EXPECT_GE(servedAt + 1, 15);
  EXPECT_LE(servedAt + 1, 17);
  EXPECT_FLOAT_EQ(st.player->inp.targetSpread, 0.8f) << "the crosshair's spread goes with the shot";
  st.Frames(2);
  EXPECT_FALSE(st.player->states.isAiming) << "lowered again once served";
  EXPECT_FALSE(st.ih->idle);
  EXPECT_EQ(st.ih->t, 0.0f);
}

TEST(Input, MinigunSpinsUpBeforeEveryBurst) {
  GameStage st;
  st.Frames(5);
  st.player->curWeapon.id = 5;
  st.player->curWeapon.weaponType = WeaponType::minigun;
  st.player->curWeapon.curAmmo = 200;
  st.Hold("Zoom", true);  // already aiming: no raise delay
  st.Frames(2);
  // The second burst shows that the spin-up starts from nothing again after a release. 0.6 s is 30
  // frames, so the first shot may come in the 31st at the earliest.
  for (int burst = 0; burst < 2; ++burst) {
    st.player->inp.targetSpread = -1;
    st.Hold("Fire", true);
    int firstShot = -1;
    for (int i = 1; i <= 60 && firstShot < 0; ++i) {
      st.Frames(1);
      if (st.player->inp.targetSpread > 0) firstShot = i;
    }
    EXPECT_GE(firstShot, 31) << "burst " << burst << ": nothing for the first 0.6 s";
    EXPECT_LE(firstShot, 33) << "burst " << burst;
    // Marked as unfired once more, so a positive value after a single frame proves that this very
    // frame fired.
    st.player->inp.targetSpread = -1;
    st.Frames(1);
    EXPECT_GT(st.player->inp.targetSpread, 0.0f) << "then every frame";
    st.Hold("Fire", false);
    st.Frames(1);
    EXPECT_EQ(st.ih->r, 0.0f) << "releasing resets the spin-up";
  }
}

TEST(Input, HoldingFireWithFistsKeepsThePlayerStanding) {
  GameStage st;
  st.Frames(5);
  ASSERT_EQ(st.player->curWeapon.weaponType, WeaponType::melee);
  st.Axis("Vertical", 1.0f);
  st.Hold("Fire", true);
  zn::Vec3 start = st.player->transform().position();
  st.Frames(50);
  EXPECT_LT(zn::Distance(st.player->transform().position(), start), 0.15f);
  EXPECT_EQ(st.player->inp.moveAmount, 0.0f);
  // The stick has been held forward all along, so letting go of fire is the only thing that can
  // set the player walking.
  st.Hold("Fire", false);
  st.Frames(50);
  EXPECT_GT(zn::Distance(st.player->transform().position(), start), 2.0f) << "walks once fire is let go";
}

TEST(Input, DrivingOrInteractingDropsAimSprintAndFire) {
  for (bool driving : {true, false}) {
    GameStage st;
    st.Frames(5);
    GivePistol(*st.player);
    if (driving) {
      // Static, so it would carry over into later stages; it is cleared at the end of the loop
      // body.
      GameManager::driving = true;
    } else {
      st.player->timeInteraction = 100;
      st.player->states.isInteracting = true;
    }
    st.Axis("Vertical", 1.0f);
    st.Hold("Zoom", true);
    st.Hold("Run", true);
    st.Hold("Fire", true);
    st.player->inp.targetSpread = -1;
    for (int i = 0; i < 30; ++i) {
      st.Frames(1);
      EXPECT_FALSE(st.player->states.isAiming) << (driving ? "driving" : "interacting");
      EXPECT_FALSE(st.player->states.isRunning);
      EXPECT_FALSE(st.ih->oneShot);
    }
    EXPECT_EQ(st.player->inp.targetSpread, -1.0f) << "nothing was fired";
    GameManager::driving = false;
  }
}

TEST(Input, AnEmptyMagazineCannotBeAimed) {
  GameStage st;
  st.Frames(5);
  GivePistol(*st.player, 0);
  st.Hold("Zoom", true);
  st.Frames(3);
  EXPECT_FALSE(st.player->states.isAiming);
  EXPECT_FALSE(st.ih->p_references->isAiming->value);
  // The button stays down from before: a loaded magazine is enough to start aiming in the next
  // frame, without a new press.
  st.player->curWeapon.curAmmo = 3;
  st.Frames(1);
  EXPECT_TRUE(st.player->states.isAiming);
  EXPECT_TRUE(st.ih->p_references->isAiming->value) << "the shared flag follows the character";
}

TEST(Input, MovingOpensTheCrosshairEveryStep) {
  GameStage st;
  st.Frames(20);  // landed from the spawn point
  zn::Vec2& spread = st.ih->p_references->targetSpread->value;
  spread = zn::Vec2(90, 90);
  st.Frames(10);
  EXPECT_EQ(spread, zn::Vec2(90, 90)) << "standing still leaves it alone";
  st.Axis("Vertical", 1.0f);
  st.Frames(20);
  EXPECT_EQ(spread, zn::Vec2(180, 180));
  // Put back by hand while the player is still moving. One frame has to open it to 180 again,
  // which shows that the spread is written on each step and not just when walking starts.
  spread = zn::Vec2(90, 90);
  st.Frames(1);
  EXPECT_EQ(spread, zn::Vec2(180, 180)) << "whatever the last shot did";
}

TEST(Input, AimPointIsThirtyAheadOrTheFirstThingInTheWay) {
  struct Case {
    const char* name;
    int layer;
    bool trigger;
    bool hits;
  };
  for (Case c : {Case{"wall", 0, false, true}, Case{"trigger", 0, true, false},
                 Case{"own layer", kPlayerLayer, false, false}, Case{"none", -1, false, false}}) {
    GameStage st;
    st.Frames(30);
    zn::Transform& eye = st.cam->camObst->transform();
    // The aim line starts 3 m in front of the eye, and both the 30 m reach and the distance to a
    // hit are counted from there.
    zn::Vec3 from = eye.position() + eye.forward() * 3.0f;
    if (c.layer >= 0) {
      zn::GameObject* box = st.scene.CreateObject("box");
      box->SetLayer(c.layer);
      // Half the box's thickness is 0.1, so a centre at 10.1 puts the near face exactly 10 m along
      // the line; turning the box with the eye keeps that face square to it. A layer of -1 means
      // no box at all.
      box->transform().SetPosition(from + eye.forward() * 10.1f);
      box->transform().SetRotation(eye.rotation());
      box->AddComponent<zn::BoxCollider>(zn::Vec3(8, 8, 0.2f))->SetTrigger(c.trigger);
    }
    st.Frames(1);
    zn::Vec3 want = from + eye.forward() * (c.hits ? 10.0f : 30.0f);
    EXPECT_LT(zn::Distance(st.player->inp.aimPosition, want), 0.02f) << c.name;
  }
}

TEST(Input, ReInitDropsAimCrouchScopeAndHeldButtons) {
  GameStage st;
  st.Frames(5);
  GivePistol(*st.player);
  st.player->curWeapon.scope = true;
  st.Hold("Zoom", true);
  st.Hold("Crouch", true);
  st.Frames(1);
  ASSERT_TRUE(st.player->states.isCrouching);
  ASSERT_TRUE(st.ih->p_references->isScope->value);
  // No frame runs between this call and the checks, so they show what ReInit itself clears while
  // Zoom and Crouch are still held in the controls.
  st.ih->ReInit();
  EXPECT_FALSE(st.player->states.isCrouching);
  EXPECT_FALSE(st.player->states.isAiming);
  EXPECT_FALSE(st.ih->p_references->isScope->value);
  EXPECT_FALSE(st.ih->aimInput);
}

}  // namespace
}  // namespace Zarnet
