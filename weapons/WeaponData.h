#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "weapons/Weapon.h"

namespace Zarnet {

/// The weapon table read from data/weapons, or the one error that stopped it.
struct WeaponTable {
  std::vector<std::shared_ptr<Weapon>> weapons;  ///< in file order
  std::string error;               ///< "FILE: FIELD: what is wrong"; empty when read
  bool ok() const { return error.empty(); }
  /// The weapon with this id; nullptr when none.
  const Weapon* Find(int id) const;
};

/// Reads the weapon table from JSON text; `file` names it in the error. Never throws: any bad,
/// missing or out-of-range value (and duplicate ids, or no weapon id 1) is the error.
WeaponTable ParseWeaponTable(std::string_view text, const std::string& file);
/// Reads `dataDir`/weapons/weapons.json.
WeaponTable LoadWeaponTable(const std::string& dataDir);

}  // namespace Zarnet
