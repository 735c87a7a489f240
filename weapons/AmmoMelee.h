#pragma once
#include "engine/core/Scene.h"

namespace zn {
class Label;
}

namespace Zarnet {

class StatesManager;

/// The ammunition display: hidden (fully transparent) while the weapon in hand is melee,
/// white otherwise. Shows magazine and carried bullets when they change.
class AmmoMelee : public zn::Component {
 public:
  zn::Weak<StatesManager> states;
  zn::Weak<zn::Label> curAmmo, curCar;

  void OnLateFrame() override;

 private:
  int shownAmmo_ = -1, shownCarried_ = -1, shownMag_ = -1;
};

}  // namespace Zarnet
