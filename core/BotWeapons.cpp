/*
 * Puts an owned weapon in the bot's hand by working the selector's own buttons, and looks up the
 * ammunition of an owned weapon by id.
 */
#include "core/BotWeapons.h"

#include "character/StatesManager.h"
#include "core/PlayerManager.h"
#include "weapons/AnimationWeapon.h"
#include "weapons/WeaponUIButton.h"

namespace Zarnet {

bool BotTakeWeapon(zn::Scene& scene, StatesManager& player, int id) {
  // A matching id alone is not enough: w_actual must be set too, or the button is clicked.
  if (player.curWeapon.id == id && player.curWeapon.w_actual) return true;
  if (player.states.isInteracting) return false;
  PlayerManager* pm = scene.Service<PlayerManager>();
  if (!pm) return false;
  for (const UIWeapon& w : pm->weapons) {
    if (w.ID != id || !w.have || !w.weapUI) continue;
    auto* b = w.weapUI->GetComponent<WeaponUIButton>();
    if (!b) return false;
    if (AnimationWeapon* aw = b->animWeapon.get()) {
      if (!aw->animator.GetBool("WT")) aw->WeaponType(true);
      const char* page[] = {"MP", "PP", "LWP", "HWP"};
      // Index i ties together the page object, its animator flag and the method that opens it. A
      // button parented to pages[2] with "LWP" false calls Light(); if the flag is already true,
      // the page is left as it is.
      for (int i = 0; i < 4; ++i)
        if (aw->pages[static_cast<size_t>(i)] && w.weapUI->transform().parent() == &aw->pages[static_cast<size_t>(i)]->transform() &&
            !aw->animator.GetBool(page[i])) {
          if (i == 0) aw->Melee();
          if (i == 1) aw->Pistols();
          if (i == 2) aw->Light();
          if (i == 3) aw->Heavy();
        }
    }
    b->Click();
    // True here means requested, so callers still compare curWeapon.id before using the weapon.
    return true;
  }
  return false;
}

const RuntimeWeapon* BotOwnedWithAmmo(zn::Scene& scene, StatesManager& player, int id) {
  PlayerManager* pm = scene.Service<PlayerManager>();
  if (!pm) return nullptr;
  for (const UIWeapon& w : pm->weapons) {
    if (w.ID != id || !w.have) continue;
    const RuntimeWeapon* rw = player.RuntimeWeaponById(id);
    return rw && rw->curAmmo + rw->curCarrying > 0 ? rw : nullptr;
  }
  return nullptr;
}

}  // namespace Zarnet
