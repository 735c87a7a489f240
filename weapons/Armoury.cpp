/*
 * Turns the loaded weapon table into the scene's armoury and then into inventory entries.
 * MakeArmoury resolves sound names to clips inside the table's own weapons, and MakeInventory
 * reads the armoury it returns.
 */
#include "weapons/Armoury.h"

#include "core/PlayerManager.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"

namespace Zarnet {

std::shared_ptr<ResourcesManager> MakeArmoury(const WeaponTable& table, const zn::SoundBank* bank) {
  auto r = std::make_shared<ResourcesManager>();
  for (const auto& w : table.weapons) {
    for (AudioHolder* a : {&w->audio.firing, &w->audio.reload, &w->audio.empty}) {
      // Clearing first keeps a second call from doubling the clips, and leaves the weapon silent
      // when there is no bank.
      a->clips.clear();
      if (!bank) continue;
      for (const std::string& n : a->names) {
        if (zn::ClipRef c = bank->Get(n))
          a->clips.push_back(std::move(c));
        else
          zn::LogWarning("weapons.json: (" + w->name + ").audio: no sound named \"" + n + "\"; left out");
      }
    }
    r->all_weapons.push_back(w);
  }
  return r;
}

std::vector<UIWeapon> MakeInventory(const ResourcesManager& armoury) {
  std::vector<UIWeapon> out;
  for (const auto& w : armoury.all_weapons) {
    UIWeapon e;
    e.ID = w->id;
    e.have = w->have;
    e.ownedAtStart = w->have;
    // A magazine of 30 with 160 carried gives 190.
    e.ammo = w->magazineAmmo + w->maxAmmo;
    out.push_back(e);
  }
  return out;
}

}  // namespace Zarnet
