#pragma once
// The player's runtime weapons by id, for the inventory operations of the player manager.
#include "character/StatesManager.h"

namespace Zarnet {

/// Calls f(RuntimeWeapon&) for every runtime weapon of `player` whose id is `id` (today the
/// character carries the one in hand). `player` may be null.
template <typename F>
void ForEachRuntimeWeapon(StatesManager* player, int id, F&& f) {
  if (player && player->curWeapon.id == id) f(player->curWeapon);
}

}  // namespace Zarnet
