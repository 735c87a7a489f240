/*
 * Decides on each update whether the bot fights with its fists, and returns the stick and buttons
 * for it. A fight starts with a threat inside engageRange and no usable ammunition; it ends on
 * death, in a car, or once leaveSeconds pass without a threat inside leaveRange.
 */
#include "core/BotBrawler.h"

#include <cmath>

#include "character/StatesManager.h"
#include "core/BotWeapons.h"
#include "core/GameManager.h"
#include "core/PlayerManager.h"

namespace Zarnet {

bool BotBrawler::OutOfAmmo(zn::Scene& scene, StatesManager& player) {
  PlayerManager* pm = scene.Service<PlayerManager>();
  if (!pm) return true;
  for (const UIWeapon& u : pm->weapons) {
    const RuntimeWeapon* r = BotOwnedWithAmmo(scene, player, u.ID);
    // Flame weapons and grenades don't count, so a player left with just those is out of
    // ammunition.
    if (r && r->w_actual && r->weaponType != WeaponType::melee && r->weaponType != WeaponType::flame && !r->w_actual->useGren)
      return false;
  }
  return true;
}

BotBrawler::Controls BotBrawler::Update(zn::Scene& scene, StatesManager& player, zn::GameObject* threat, float facing,
                                        float now) {
  Controls out;
  if (player.states.isDead || player.curState == CharState::car || GameManager::driving) {
    fighting_ = false;
    return out;
  }
  const float d = threat ? glm::length(zn::Vec3(threat->transform().position().x - player.transform().position().x, 0.0f,
                                                threat->transform().position().z - player.transform().position().z))
                         : 1e9f;
  if (d < leaveRange) lastNear_ = now;
  if (!fighting_) {
    // A reload or a change of weapons under way is sat out.
    if (!threat || d > engageRange || player.states.isInteracting || !OutOfAmmo(scene, player)) return out;
    fighting_ = true;
  } else if (now - lastNear_ > leaveSeconds) {
    fighting_ = false;
    return out;
  }
  out.engaged = true;
  // engaged is already set, so the bot's gun and grenade logic stays idle while the weapon
  // changes.
  if (!BotTakeWeapon(scene, player, kFists) || player.curWeapon.weaponType != WeaponType::melee || player.states.isInteracting)
    return out;
  out.aim = true;
  if (!threat || d > leaveRange) return out;
  // Closing in needs the fire button up (a held punch keeps the feet still).
  if (d > reach) {
    // More than 30 degrees off, it stands until the view has turned to the threat.
    out.forward = std::fabs(facing) < 30.0f ? 1.0f : 0.0f;
    return out;
  }
  out.fire = std::fabs(facing) < 25.0f;
  return out;
}

}  // namespace Zarnet
