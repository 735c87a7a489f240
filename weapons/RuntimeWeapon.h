#pragma once
#include <string>

#include "weapons/WeaponType.h"

namespace Zarnet {

/// The live counters of one weapon in a character's hands. Until the armoury is filled in,
/// characters hold bare fists: a melee weapon with no ammunition.
struct RuntimeWeapon {
  int id = 0;
  WeaponType weaponType = WeaponType::melee;
  int magazineAmmo = 0;
  int curAmmo = 0;
  int curCarrying = 0;
  bool scope = false;
  float lastFired = 0.0f;
  /// Damage of one hit and its random part (± uniform), health points.
  float damage = 10.0f, randomDamage = 2.0f;
};

}  // namespace Zarnet
