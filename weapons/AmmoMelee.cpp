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
  zn::Label* a = curAmmo.get();
  zn::Label* b = curCar.get();
  if (a) a->color = c;
  if (b) b->color = c;
  const RuntimeWeapon& w = s->curWeapon;
  char buf[32];
  if (a && (w.curAmmo != shownAmmo_ || w.magazineAmmo != shownMag_)) {
    std::snprintf(buf, sizeof buf, "%d/%d", w.curAmmo, w.magazineAmmo);
    a->SetText(buf);
  }
  if (b && w.curCarrying != shownCarried_) {
    std::snprintf(buf, sizeof buf, "%d", w.curCarrying);
    b->SetText(buf);
  }
  shownAmmo_ = w.curAmmo;
  shownMag_ = w.magazineAmmo;
  shownCarried_ = w.curCarrying;
}

}  // namespace Zarnet
