/*
 * Checks where the minimap puts its icons and cameras, on a stage with a player standing away from
 * the origin. Tracked objects get an icon at their own place while they are within 46 m of the
 * player, and on a rim at that distance beyond it. The map does this work as frames run, so most
 * checks follow a frame. For the big map the icons grow and move to their true places, and a later
 * frame takes them back to the rim.
 */
#include "hud/Minimap.h"

#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace Zarnet {
namespace {

// A minimap with all its links set, in a scene run at 60 frames a second. The player stands at
// (100, 0, -50), so the expected places below are offsets from there, and code that forgot to add
// the player's position would show.
struct MapStage {
  MapStage() {
    scene.templates().Register("Dot", [](zn::GameObject&) {});
    loop.SetScene(&scene);
    // Everything is created and linked within the batch, so the map has its player, cameras and
    // icons by the time EndBatch is called.
    scene.BeginBatch();
    player = scene.CreateObject("player");
    player->transform().SetPosition({100, 0, -50});
    view = scene.CreateObject("CameraRig");
    map = scene.CreateObject("Minimap")->AddComponent<Minimap>();
    map->player = player;
    map->cam = view;
    map->enemyIcon = "Dot";
    map->carIcon = "Dot";
    map->playerIndicatorTransform = scene.CreateObject("Arrow");
    zn::GameObject* mc = scene.CreateObject("MapCamera");
    mc->AddComponent<zn::Camera>();
    map->mapCam = mc;
    zn::GameObject* big = scene.CreateObject("BigMapCamera");
    big->transform().SetPosition({0, 420, 0});
    // Switched off, since this camera is to render on request and not in ordinary frames.
    big->AddComponent<zn::Camera>()->SetEnabled(false);
    map->bigCam = big;
    scene.EndBatch();
  }
  zn::GameObject* Zombie(zn::Vec3 at) {
    zn::GameObject* z = scene.CreateObject("zombie");
    z->transform().SetPosition(at);
    return z;
  }
  // The loop keeps a pointer to the scene. Declared after it, the loop is destroyed first.
  zn::Scene scene{"map", 2};
  zn::FrameLoop loop{1.0 / 60.0};
  zn::GameObject *player = nullptr, *view = nullptr;
  Minimap* map = nullptr;
};

TEST(Minimap, IconsInsideTheRadiusSitAtTheirPlaceAndFartherOnesOnTheRimInTheirDirection) {
  // The icons hang under the minimap's object: wherever that stands and however it is turned,
  // they sit at the same world places.
  struct Pose {
    zn::Vec3 at;
    float yaw;
  };
  for (Pose pose : {Pose{zn::Vec3(0.0f), 0.0f}, Pose{zn::Vec3(30, 5, -7), 40.0f}}) {
    SCOPED_TRACE(pose.yaw);
    MapStage st;
    st.map->transform().SetPositionAndRotation(pose.at, zn::Euler(0.0f, pose.yaw, 0.0f));
    const zn::Vec3 p(100, 0, -50);
    // 45 m east and 47 m at a 3-4-5 slant (north-east), 200 m south.
    zn::GameObject* near = st.Zombie(p + zn::Vec3(45, 0, 0));
    // Two metres beyond the near one and past the rim. The height of 1 m must not count: in a
    // distance taken in three dimensions it would shift the icon by about 6 mm, more than the 1 mm
    // allowed.
    zn::GameObject* far = st.Zombie(p + zn::Vec3(47 * 0.6f, 1, 47 * 0.8f));
    zn::GameObject* south = st.Zombie(p + zn::Vec3(0, 0, -200));
    for (zn::GameObject* z : {near, far, south}) st.map->AddObject(z, Minimap::kEnemy);
    st.loop.RunFrame();
    ASSERT_EQ(st.map->iconCount(), 3u);
    // Icons are in the order in which the objects were added, so 0 is near, 1 is far and 2 is
    // south. The count asserted above keeps the index in range.
    auto at = [&](size_t i) { return st.map->objsIcons[i].get()->transform().position(); };
    EXPECT_NEAR(at(0).x, 145.0f, 1e-3f);
    EXPECT_NEAR(at(0).z, -50.0f, 1e-3f);
    EXPECT_NEAR(at(0).y, -90.0f, 1e-3f);
    // The direction stays and the distance shrinks from 47 to 46: x = 100 + 27.6 = 127.6 and z =
    // -50 + 36.8 = -13.2.
    EXPECT_NEAR(at(1).x, 100.0f + 46 * 0.6f, 1e-3f);
    EXPECT_NEAR(at(1).z, -50.0f + 46 * 0.8f, 1e-3f);
    EXPECT_NEAR(at(1).y, -80.0f, 1e-3f);  // on the rim, at the arrow's height
    EXPECT_NEAR(at(2).x, 100.0f, 1e-3f);
    // 200 m become 46 m, straight south: -50 - 46 = -96.
    EXPECT_NEAR(at(2).z, -96.0f, 1e-3f);
  }
}

TEST(Minimap, TracksEachObjectOnceAndIgnoresKindsWithoutIconsAndStrangers) {
  MapStage st;
  zn::GameObject* z = st.Zombie({0, 0, 0});
  zn::GameObject* other = st.Zombie({5, 0, 0});
  st.map->AddObject(z, Minimap::kEnemy);
  // The same object again must not get a second icon.
  st.map->AddObject(z, Minimap::kEnemy);
  EXPECT_EQ(st.map->iconCount(), 1u);
  st.map->AddObject(other, 3);  // no icon for kind 3: not tracked
  EXPECT_EQ(st.map->iconCount(), 1u);
  // This one was not tracked, so removing it must leave the other's icon in place.
  st.map->RemoveObject(other);
  EXPECT_EQ(st.map->iconCount(), 1u);
  st.map->RemoveObject(z);
  EXPECT_EQ(st.map->iconCount(), 0u);
  st.map->AddObject(z, Minimap::kCar);
  // RemoveObject is not called this time. The map has to notice by itself, within the two frames
  // that follow, that its object is gone.
  st.scene.Remove(z);
  st.loop.RunFrame();
  st.loop.RunFrame();
  EXPECT_EQ(st.map->iconCount(), 0u) << "a removed object takes its icon along";
}

TEST(Minimap, MapCameraLooksDownAboveThePlayerWithTheViewDirectionUp) {
  MapStage st;
  for (float yaw : {0.0f, 90.0f, 200.0f}) {
    st.view->transform().SetRotation(zn::Euler(0, yaw, 0));
    st.loop.RunFrame();
    const zn::Transform& c = st.map->mapCam.get()->transform();
    EXPECT_NEAR(c.position().x, 100.0f, 1e-4f);
    // The player stands at height 0, so this is 40 m above him.
    EXPECT_NEAR(c.position().y, 40.0f, 1e-4f);
    EXPECT_NEAR(c.position().z, -50.0f, 1e-4f);
    EXPECT_NEAR(c.forward().y, -1.0f, 1e-4f);
    // Degrees to radians. At a yaw of 90 the view looks along +X, and up on the picture is (1, 0)
    // in x and z.
    const float r = yaw * 3.14159265f / 180.0f;
    // Ahead of the view (+Z turned by yaw toward +X) is up on the map picture.
    EXPECT_NEAR(c.up().x, std::sin(r), 1e-4f) << yaw;
    EXPECT_NEAR(c.up().z, std::cos(r), 1e-4f) << yaw;
  }
}

TEST(Minimap, BigMapEnlargesIconsAtTheirTruePlacesAndBackAgain) {
  MapStage st;
  zn::GameObject* z = st.Zombie({100, 0, 200});  // 250 m away: on the rim of the minimap
  st.map->AddObject(z, Minimap::kEnemy);
  st.loop.RunFrame();
  zn::Transform& icon = st.map->objsIcons[0].get()->transform();
  // Takes effect at once, without a frame: the icon goes from the rim at z = -4 to the zombie's
  // own z of 200.
  st.map->ForBigMap(true);
  EXPECT_NEAR(icon.position().z, 200.0f, 1e-3f);
  EXPECT_NEAR(icon.localScale().x, 15.0f, 1e-5f);
  EXPECT_NEAR(st.map->playerIndicatorTransform.get()->transform().localScale().x, 15.0f, 1e-5f);
  st.map->ForBigMap(false);
  // The size returns at once too, but the place on the rim is worked out in the next frame, so a
  // frame is run before it is checked.
  EXPECT_NEAR(icon.localScale().x, 3.6f, 1e-5f);
  st.loop.RunFrame();
  EXPECT_NEAR(icon.position().z, -50.0f + 46.0f, 1e-3f);
}

TEST(Minimap, BigMapPictureIsTakenWithBigIconsForOneFrameThenTheMinimapGoesOn) {
  MapStage st;
  zn::GameObject* z = st.Zombie({100, 0, 200});
  st.map->AddObject(z, Minimap::kEnemy);
  st.loop.RunFrame();
  zn::Transform& icon = st.map->objsIcons[0].get()->transform();
  zn::GameObject* big = st.map->bigCam.get();
  // Asks the camera for a single picture and puts it above the player. Its x goes from 0 to 100,
  // while the height of 420 it was given stays.
  st.map->RenderBigMap();
  EXPECT_TRUE(big->GetComponent<zn::Camera>()->renderOncePending());
  EXPECT_NEAR(big->transform().position().x, 100.0f, 1e-4f);
  EXPECT_NEAR(big->transform().position().y, 420.0f, 1e-4f);
  EXPECT_NEAR(big->transform().up().z, 1.0f, 1e-4f) << "north up";
  st.loop.RunFrame();  // the frame whose render takes the picture
  // Still big after this frame: shrinking the icons any earlier would put small ones, on the rim,
  // into the picture.
  EXPECT_NEAR(icon.localScale().x, 15.0f, 1e-5f);
  EXPECT_NEAR(icon.position().z, 200.0f, 1e-3f);
  // The second frame brings back the small size and the rim, -50 + 46 = -4, with no further call
  // from outside.
  st.loop.RunFrame();
  EXPECT_NEAR(icon.localScale().x, 3.6f, 1e-5f);
  EXPECT_NEAR(icon.position().z, -50.0f + 46.0f, 1e-3f);
}

}  // namespace
}  // namespace Zarnet
