#pragma once
#include <vector>

namespace zn {
class PrefsStore;
}

namespace Zarnet {

/// Resets the profile for a new game, in one transaction: "FirstPlay", health, armour, stamina,
/// money (with its digest), "Weap"/"Ammo" of every weapon id except 0, "SaveID" = -1, outfits,
/// the reserved mission values, the gift day and date. Cars, colours, customisation, weapon
/// skins, mission copies, records and settings are kept. Returns true when it reached the disk.
bool ResetForNewGame(zn::PrefsStore& store, const std::vector<int>& weaponIds);

}  // namespace Zarnet
