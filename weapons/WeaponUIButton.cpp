/*
 * Handles a click on a weapon button: equips the weapon, updates the selector and plays a sound.
 * References set beforehand are kept, and each step is skipped when its target is absent.
 */
#include "weapons/WeaponUIButton.h"

#include "character/StatesManager.h"
#include "engine/core/GameStats.h"
#include "engine/ui/UiImage.h"
#include "settings/AudioManager.h"
#include "weapons/AnimationWeapon.h"

namespace Zarnet {

void WeaponUIButton::OnCreate() {
  if (!sprite)
    if (auto* img = gameObject().GetComponent<zn::UiImage>()) sprite = img->sprite;
  if (!animWeapon)
    if (zn::Transform* page = transform().parent())
      if (zn::Transform* panel = page->parent()) animWeapon = panel->gameObject().GetComponent<AnimationWeapon>();
}

void WeaponUIButton::OnStart() {
  if (player) return;
  if (zn::GameObject* gg = scene().FindWithTag("GG")) player = gg->GetComponent<StatesManager>();
}

void WeaponUIButton::Click() {
  if (StatesManager* p = player.get()) {
    // Must be read before equipping changes curWeapon. The switch is counted only if the weapon
    // differs and the equip took effect, so clicking the held weapon adds nothing.
    const bool other = p->curWeapon.id != weaponID;
    p->EquipRuntimeWeapon(weaponID);
    if (other && p->curWeapon.id == weaponID)
      if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("weapon_switches");
  }
  if (AnimationWeapon* a = animWeapon.get()) {
    a->WeaponType(false);
    a->SpriteWeapon(sprite);
  }
  if (AudioManager* audio = scene().Service<AudioManager>()) {
    if (weaponID != 0)
      audio->WeaponClick();
    else
      audio->Click();
  }
}

}  // namespace Zarnet
