#pragma once
#include "engine/core/Scene.h"

namespace zn {
struct Image;
}

namespace Zarnet {

class AnimationWeapon;
class StatesManager;

/// One weapon button of the selector: a click takes the weapon in hand and closes the panel.
class WeaponUIButton : public zn::Component {
 public:
  /// Found through the tag "GG" before the first frame when unset.
  zn::Weak<StatesManager> player;
  /// The selector on the button's grandparent (button → page → panel), found on creation.
  zn::Weak<AnimationWeapon> animWeapon;
  int weaponID = 0;
  /// The button's picture (the weapon's icon).
  const zn::Image* sprite = nullptr;

  void OnCreate() override;
  void OnStart() override;
  /// Equips the weapon, closes the selector, shows this icon, plays the (weapon) click sound.
  void Click();
};

}  // namespace Zarnet
