// The HUD's minimap on the offscreen renderer: what its camera's pass costs with a full set of
// icons.
#include <gtest/gtest.h>

#include <cmath>

#include "content/CityMinimap.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "hud/Minimap.h"
#include "tests/render/RenderFixture.h"

namespace zn::test {
namespace {

using CityMinimapTest = RenderFixture;

// Zombies, hidden cars and the base, near and beyond the rim: however many icons of whatever
// kinds, they cost the map's picture at most two draw calls more than no icons at all.
TEST_F(CityMinimapTest, FortyIconsOfEveryKindCostAtMostTwoDrawCalls) {
  GameObject* canvas = scene->CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* player = scene->CreateObject("Player");
  GameObject* rig = scene->CreateObject("CameraRig");
  content::BuildCityMinimap(*scene, canvas->transform(), *player, *rig);
  auto* map = scene->Service<Zarnet::Minimap>();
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

}  // namespace
}  // namespace zn::test
