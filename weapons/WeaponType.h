#pragma once

namespace Zarnet {

/// Weapon class; written to the animator's "weaponType" and picks the firing path.
enum class WeaponType { melee = 0, pistol = 1, rifle = 2, minigun = 3, rocket = 4, flame = 5 };

}  // namespace Zarnet
