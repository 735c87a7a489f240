#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/ResourcesManager.h"
#include "weapons/WeaponData.h"

namespace zn {
class SoundBank;
}

namespace Zarnet {

struct UIWeapon;

/// Every weapon of the table for the scene's characters, with the sound sets taken from
/// `bank` (may be null: silent weapons). A clip name the bank lacks is left out.
std::shared_ptr<ResourcesManager> MakeArmoury(const WeaponTable& table, const zn::SoundBank* bank);
/// One inventory entry per weapon, with a full magazine and the carried bullets as ammunition.
std::vector<UIWeapon> MakeInventory(const ResourcesManager& armoury);

}  // namespace Zarnet
