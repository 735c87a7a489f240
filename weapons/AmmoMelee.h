#pragma once
#include "engine/core/Scene.h"

namespace zn {
class Label;
}

namespace Zarnet {

class StatesManager;

/// The ammunition display: both labels fully transparent while the weapon in hand is melee,
/// white otherwise. The magazine label's text is the player manager's; this writes the
/// carried bullets into `curCar` when they change.
class AmmoMelee : public zn::Component {
 public:
  zn::Weak<StatesManager> states;
  /// Magazine ("12/30") and carried bullets.
  zn::Weak<zn::Label> curAmmo, curCar;

  void OnLateFrame() override;

 private:
  int shownCarried_ = -1;
};

}  // namespace Zarnet
