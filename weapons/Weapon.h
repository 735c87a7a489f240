#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "settings/AudioHolder.h"
#include "weapons/WeaponCurve.h"
#include "weapons/WeaponType.h"

namespace zn {
class AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;
}  // namespace zn

namespace Zarnet {

/// The right-hand target's pose under the aim pivot for one weapon (metres, Euler degrees).
struct IKPositions {
  zn::Vec3 pos{0.0f};
  zn::Vec3 rot{0.0f};
};


/// What the weapon's generated model looks like (metres, colours 0–1).
struct WeaponModelSpec {
  zn::Vec3 body{0.0f};          ///< receiver box size; zero for bare hands
  float barrelLength = 0.0f;
  float barrelRadius = 0.0f;
  int barrels = 1;               ///< more than one: a ring of barrels (minigun)
  zn::Vec3 color{0.15f};
  bool leftGrip = false;         ///< has a grip for the left hand
  zn::Vec3 leftGripPos{0.0f};    ///< the grip under the model
};

/// Selector page a weapon's button sits on.
enum class WeaponPage { melee = 0, pistols = 1, light = 2, heavy = 3 };

/// One weapon as a designer tunes it in data/weapons.
struct Weapon {
  int id = 0;
  std::string name;
  bool have = false;
  IKPositions m_h_ik;
  WeaponModelSpec model;
  W_AudioHolder audio;
  int bulletAmount = 1;
  float spread = 0.0f;
  float range = 50.0f;
  float fireRate = 0.1f;
  int magazineAmmo = 30;
  int maxAmmo = 160;
  float damage = 5.0f;
  float randomDamage = 1.0f;
  bool onIdleDisableOh = false;
  bool scope = false;
  bool useGren = false;
  WeaponType weaponType = WeaponType::melee;
  WeaponPage page = WeaponPage::melee;
  WeaponCurve recoilY, recoilZ;
};

using WeaponRef = std::shared_ptr<const Weapon>;

}  // namespace Zarnet
