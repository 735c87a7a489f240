#pragma once
#include <limits>

#include "engine/core/Scene.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponType.h"

namespace Zarnet {

class WeaponHook;

/// The live counters of one weapon of one character. Without weapon data (`w_actual` empty)
/// it is bare fists: a melee weapon with no ammunition.
struct RuntimeWeapon {
  int id = 0;
  WeaponType weaponType = WeaponType::melee;
  int magazineAmmo = 0;
  int curAmmo = 0;
  int curCarrying = 0;
  bool scope = false;
  /// Real time of the last shot (seconds since start); far in the past before the first.
  float lastFired = -std::numeric_limits<float>::max();
  const Weapon* w_actual = nullptr;
  zn::Weak<zn::GameObject> m_instance;
  zn::Weak<WeaponHook> w_hook;

  /// A fresh runtime weapon of `w`: magazine full, `maxAmmo` carried.
  static RuntimeWeapon From(const Weapon& w) {
    RuntimeWeapon r;
    r.id = w.id;
    r.weaponType = w.weaponType;
    r.magazineAmmo = w.magazineAmmo;
    r.curAmmo = w.magazineAmmo;
    r.curCarrying = w.maxAmmo;
    r.scope = w.scope;
    r.w_actual = &w;
    return r;
  }
};

}  // namespace Zarnet
