#include <gtest/gtest.h>

#include "character/CameraHandler.h"
#include "character/StatesManager.h"
#include "core/Layers.h"

namespace Zarnet {
namespace {

// The masks written as the layer numbers they leave out (8 wheels, 9 people, 10 player,
// 11 scope parts, 12 people's rag dolls, 15 pick-ups, 17 get-in zones, 19 effects, 20 the
// player's rag doll), worked out by hand.
TEST(Layers, MasksLeaveOutTheNamedLayers) {
  EXPECT_EQ(StatesManager::kIgnorePlayerLayers, ~0x1a9500u) << "the player's rays: not 8 10 12 15 17 19 20";
  EXPECT_EQ(StatesManager::kIgnoreEnemiesLayers, ~0x1a9300u) << "others' rays: not 8 9 12 15 17 19 20";
  EXPECT_EQ(CameraHandler().normalMask, ~0x800u) << "the normal view hides the scope parts (11)";
  EXPECT_EQ(LayerMask(), 0u);
  EXPECT_EQ(LayerMask(kDefaultLayer, 31), 0x80000001u);
}

}  // namespace
}  // namespace Zarnet
