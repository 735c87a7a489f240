// The HUD's minimap on the offscreen renderer: what its camera's pass costs with a full set of
// icons.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "character/CameraHandler.h"
#include "content/CityMinimap.h"
#include "core/Layers.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "hud/Minimap.h"
#include "tests/content/CityRun.h"
#include "tests/render/RenderFixture.h"

namespace zn::test {
namespace {

// The city's minimap on a bare canvas, following a bare player.
struct CityMinimapTest : RenderFixture {
  Zarnet::Minimap* BuildMap() {
    GameObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* player = scene->CreateObject("Player");
    GameObject* rig = scene->CreateObject("CameraRig");
    content::BuildCityMinimap(*scene, canvas->transform(), *player, *rig);
    return scene->Service<Zarnet::Minimap>();
  }
};

// Zombies, hidden cars and the base, near and beyond the rim: however many icons of whatever
// kinds, they cost the map's picture at most two draw calls more than no icons at all.
TEST_F(CityMinimapTest, FortyIconsOfEveryKindCostAtMostTwoDrawCalls) {
  Zarnet::Minimap* map = BuildMap();
  ASSERT_NE(map, nullptr);
  Camera* mapCamera = map->mapCam.get()->GetComponent<Camera>();
  // The pass of the next frame the map camera draws in.
  auto mapPass = [&] {
    const uint32_t before = mapCamera->targetTexture->renderCount;
    for (int f = 0; f < 2 * map->renderEvery && mapCamera->targetTexture->renderCount == before; ++f) Frames(1);
    EXPECT_NE(mapCamera->targetTexture->renderCount, before) << "the map camera drew";
    return mapCamera->drawCalls();
  };
  const int bare = mapPass();
  EXPECT_GE(bare, 1) << "the player's arrow";
  struct Kind {
    int id, count;
    float distance;
  };
  int n = 0;
  for (Kind k : {Kind{Zarnet::Minimap::kEnemy, 20, 20.0f}, Kind{Zarnet::Minimap::kEnemy, 10, 120.0f},
                 Kind{Zarnet::Minimap::kCar, 6, 30.0f}, Kind{Zarnet::Minimap::kCar, 3, 300.0f},
                 Kind{Zarnet::Minimap::kBase, 1, 40.0f}})
    for (int i = 0; i < k.count; ++i, ++n) {
      GameObject* o = scene->CreateObject("Tracked");
      const float a = static_cast<float>(n) * 0.7f;
      o->transform().SetPosition(Vec3(std::sin(a), 0.0f, std::cos(a)) * k.distance);
      map->AddObject(o, k.id);
    }
  ASSERT_EQ(map->iconCount(), 40u);
  const int full = mapPass();
  EXPECT_LE(full - bare, 2) << "40 icons in " << full - bare << " draw calls";
  EXPECT_GE(full - bare, 1) << "the icons are drawn";
}

// The picture is there from the first frame (it holds nothing before), then renewed once every
// renderEvery frames.
TEST_F(CityMinimapTest, ThePictureIsDrawnOnTheFirstFrameThenEveryFewFrames) {
  Zarnet::Minimap* map = BuildMap();
  ASSERT_NE(map, nullptr);
  const RenderTexture& tex = *map->mapCam.get()->GetComponent<Camera>()->targetTexture;
  ASSERT_EQ(map->renderEvery, 3);
  const uint32_t expected[] = {1, 1, 1, 2, 2, 2, 3};  // after frames 1 … 7
  for (uint32_t want : expected) {
    Frames(1);
    EXPECT_EQ(tex.renderCount, want) << "frame " << scene->time().frameCount;
  }
}

// The map lies under the streets on layers of its own: the street view, which the view handler
// switches between its normal and scope masks every frame, leaves both layers out either way.
TEST(CityMinimap, TheStreetViewNeverDrawsTheMapLayers) {
  CityRun run("");
  ASSERT_NE(run.player, nullptr);
  GameObject* main = run.scene().Find("Main Camera");
  ASSERT_NE(main, nullptr);
  Camera* view = main->GetComponent<Camera>();
  const uint32_t mapLayers = (1u << Zarnet::kMapLayer) | (1u << Zarnet::kMapIconLayer);
  run.Frames(5);
  EXPECT_EQ(view->cullingMask & mapLayers, 0u) << "normal view";
  std::vector<Zarnet::CameraHandler*> handlers;
  run.scene().FindObjectsOfType(handlers);
  ASSERT_EQ(handlers.size(), 1u);
  Zarnet::CameraHandler* handler = handlers[0];
  EXPECT_EQ(handler->scopeMask & mapLayers, 0u) << "scope view";
  EXPECT_EQ(handler->normalMask & mapLayers, 0u) << "normal view";
}

}  // namespace
}  // namespace zn::test
