/*
 * Overwrites the saved progress with starting values inside one transaction, so an interruption
 * leaves the old profile or the new one, never a mix. Keys not written here keep their values.
 */
#include "core/NewGame.h"

#include <string>

#include "engine/prefs/MoneyIntegrity.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsTransaction.h"

namespace Zarnet {

bool ResetForNewGame(zn::PrefsStore& store, const std::vector<int>& weaponIds) {
  zn::PrefsTransaction tx(store);
  store.SetInt("FirstPlay", 0);
  store.SetInt("healthMax", 100);
  store.SetInt("health", 100);
  store.SetInt("armor", 0);
  store.SetFloat("stamina", 1.0f);
  // Goes through WriteMoney because a bare SetInt would leave the digest of the old amount.
  zn::MoneyIntegrity::WriteMoney(store, 0);
  for (int id : weaponIds) {
    // The keys of weapon 0 stay as stored.
    if (id == 0) continue;
    store.SetInt("Weap" + std::to_string(id), 0);
    store.SetInt("Ammo" + std::to_string(id), 0);
  }
  store.SetInt("SaveID", -1);
  store.SetInt("Cloth", 0);
  store.SetInt("Cloth1", 0);
  store.SetInt("Cloth2", 0);
  for (int n = 0; n < 3; ++n) {
    store.SetString("LastCash" + std::to_string(n), "0");
    store.SetString("Destroy" + std::to_string(n), "0");
  }
  store.SetInt("Day", 1);
  store.SetString("LastGiftDate", "");
  return tx.Commit();
}

}  // namespace Zarnet
