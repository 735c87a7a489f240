#pragma once
#include <memory>

#include "engine/core/Scene.h"

namespace zn {
class AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;
class Collider;
}  // namespace zn

namespace Zarnet {

class StatesManager;

/// What a pick-up gives.
enum class Items { ammo = 0, armor = 1, health = 2, star = 3, money = 4, save = 5 };

/// A pick-up lying in the city, on an object with a trigger collider: taken when the player
/// ("GG") touches it, unless it would do nothing (full armour, full health).
class Item : public zn::Component {
 public:
  Items item = Items::money;
  /// For ammunition: the weapon's id and the bullets of one magazine (its `weapon` data).
  int weaponId = 0, weaponMagazine = 0;
  /// Armour, health or money given (money: a uniform whole number in [value − 5, value + 5)).
  int valueEffect = 0;
  zn::ClipRef clip;
  /// A dropped pick-up: vanishes 60 s after it appeared.
  bool destroy = false;
  float t = 0.0f;
  zn::Weak<StatesManager> sm;

  void OnTriggerEnter(zn::Collider& other) override;
  void OnFrame() override;
  /// Removes ammunition and money pick-ups (clearing the city); others stay.
  void NeedDestroy();
  /// Gives this pick-up to the player; false when it stays (full armour or health).
  bool Take(StatesManager& player);

  /// Seconds a dropped pick-up lasts.
  static constexpr float kLifetime = 60.0f;
};

}  // namespace Zarnet
