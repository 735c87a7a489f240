// The player manager's weapon inventory: pick-ups, shop purchases, lending, ammunition counts.
#include "core/PlayerManager.h"
#include "core/PlayerRuntimeWeapons.h"

namespace Zarnet {

namespace {
// The first match wins; the pointer holds only while the vector is not resized.
UIWeapon* Entry(std::vector<UIWeapon>& weapons, int id) {
  for (UIWeapon& w : weapons)
    if (w.ID == id) return &w;
  return nullptr;
}
}  // namespace

void PlayerManager::TakeWeapon(int id, int magazineAmmo) {
  UIWeapon* w = Entry(weapons, id);
  if (!w) return;
  // An owned weapon gets the bullets as carried ones, while a new one gets them as its loaded
  // magazine.
  ForEachRuntimeWeapon(player.get(), id, [&](RuntimeWeapon& r) {
    if (w->have)
      r.curCarrying += magazineAmmo;
    else
      r.curAmmo = magazineAmmo;
  });
  // Set after the loop, which needs the old value to tell a first find from a refill.
  w->have = true;
  w->ammo += magazineAmmo;
  if (w->weapUI) w->weapUI->SetActive(true);
}

void PlayerManager::TakeWeapon(int id, int magazine, bool isMagazine, bool switchWeapon) {
  UIWeapon* w = Entry(weapons, id);
  if (!w) return;
  int magazineAmmo = 0;
  ForEachRuntimeWeapon(player.get(), id, [&](RuntimeWeapon& r) {
    magazineAmmo = r.magazineAmmo;
    if (isMagazine) {
      if (w->have) {
        r.curCarrying += magazine * r.magazineAmmo;
      } else {
        r.curAmmo = r.magazineAmmo;
        // One of the bought magazines is already loaded: 3 magazines of 30 give 30 loaded and 60
        // carried.
        r.curCarrying += (magazine - 1) * r.magazineAmmo;
      }
    } else if (w->have) {
      r.curCarrying += magazine;
    } else {
      r.curAmmo += magazine;
      // Bullets beyond one magazine move to the carried ones: 50 for an empty magazine of 30
      // become 30 and 20.
      if (r.curAmmo > r.magazineAmmo) {
        r.curCarrying += r.curAmmo - r.magazineAmmo;
        r.curAmmo = r.magazineAmmo;
      }
    }
  });
  // magazineAmmo was picked up in the loop and stays 0 when no runtime weapon has this id.
  w->ammo += isMagazine ? magazine * magazineAmmo : magazine;
  w->have = true;
  if (w->weapUI) w->weapUI->SetActive(true);
  if (switchWeapon && hooks.equipWeapon) hooks.equipWeapon(id);
}

bool PlayerManager::HaveWeapon(int id, int& ammo) const {
  ammo = 0;
  for (const UIWeapon& w : weapons) {
    if (w.ID != id) continue;
    if (!w.have) return false;
    ammo = w.ammo;
    return true;
  }
  return false;
}

void PlayerManager::UpdateAmmo() {
  // An entry without a runtime weapon keeps its count.
  for (UIWeapon& w : weapons)
    ForEachRuntimeWeapon(player.get(), w.ID, [&w](RuntimeWeapon& r) { w.ammo = r.curAmmo + r.curCarrying; });
}

void PlayerManager::GiveWeaponForTime(int ID, int magazine) {
  if (hooks.reInitWeapons) hooks.reInitWeapons();
  if (hooks.equipWeapon) hooks.equipWeapon(0);
  for (UIWeapon& w : weapons)
    if (w.weapUI) w.weapUI->SetActive(w.ID == ID);
  ForEachRuntimeWeapon(player.get(), ID, [&](RuntimeWeapon& r) {
    // The loaded magazine comes on top of the lent ones: 2 magazines of 30 make 60 carried plus 30
    // loaded.
    r.curCarrying = magazine * r.magazineAmmo;
    r.curAmmo = r.magazineAmmo;
  });
}

}  // namespace Zarnet
