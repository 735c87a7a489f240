#pragma once
// The player's runtime weapons by id, for the inventory operations of the player manager.
#include "character/StatesManager.h"

namespace Zarnet {

/// Calls f(RuntimeWeapon&) for the character's runtime weapon of id `id` (the one in hand
/// when it is that weapon), if it carries one. `player` may be null.
template <typename F>
void ForEachRuntimeWeapon(StatesManager* player, int id, F&& f) {
  if (!player) return;
  if (player->curWeapon.id == id) return f(player->curWeapon);  // the one in hand is the live copy
  if (RuntimeWeapon* r = player->RuntimeWeaponById(id)) f(*r);
}

}  // namespace Zarnet
