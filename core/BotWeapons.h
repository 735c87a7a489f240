#pragma once
#include "engine/core/Scene.h"

namespace Zarnet {

class StatesManager;
struct RuntimeWeapon;

/// Takes owned weapon `id` in hand as a player would: opens the weapon selector and the page of
/// the weapon's button, then clicks the button. True when the weapon is in hand or was asked
/// for; false when it is not owned, has no button, or the character is busy.
bool BotTakeWeapon(zn::Scene& scene, StatesManager& player, int id);
/// The player's live counters of owned weapon `id` when it has ammunition left (magazine or
/// carried); nullptr otherwise.
const RuntimeWeapon* BotOwnedWithAmmo(zn::Scene& scene, StatesManager& player, int id);

}  // namespace Zarnet
