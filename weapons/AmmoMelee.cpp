/*
 * Dims or shows two ammunition labels according to the weapon in hand, late in the frame.
 */
#include "weapons/AmmoMelee.h"

#include <cstdio>

#include "character/StatesManager.h"
#include "engine/ui/Label.h"

namespace Zarnet {

void AmmoMelee::OnLateFrame() {
  StatesManager* s = states.get();
  if (!s) return;
  const bool melee = s->curWeapon.weaponType == WeaponType::melee;
  const zn::Vec4 c = melee ? zn::Vec4(1, 1, 1, 0) : zn::Vec4(1, 1, 1, 1);
  if (zn::Label* a = curAmmo.get()) a->color = c;
  zn::Label* b = curCar.get();
  if (!b) return;
  b->color = c;
  // The starting value -1 differs from a real count, so even 0 carried bullets is written the
  // first time.
  if (s->curWeapon.curCarrying == shownCarried_) return;
  shownCarried_ = s->curWeapon.curCarrying;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", shownCarried_);
  b->SetText(buf);
}

}  // namespace Zarnet
