/*
 * Keeps a number and a digest of its decimal text in step, and resets the number to 0 when a check
 * finds them apart.
 */
#include "engine/prefs/MoneyIntegrity.h"

#include <string>

#include "engine/prefs/Md5Sum.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsTransaction.h"

namespace zn {

bool MoneyIntegrity::WriteMoney(PrefsStore& store, int money, const IntegritySettings& settings) {
  // One transaction: a crash between the two would leave money that fails its check.
  PrefsTransaction tx(store);
  store.SetInt(settings.moneyKey, money);
  store.SetString(settings.moneyDigestKey, Md5Sum(std::to_string(money), settings));
  return tx.Commit();
}

int MoneyIntegrity::VerifyMoney(PrefsStore& store, const IntegritySettings& settings) {
  if (!store.HasKey(settings.moneyKey)) return 0;
  // A value stored with another type reads as 0, so the digest of "0" is compared.
  const int money = store.GetInt(settings.moneyKey, 0);
  const std::string computed = Md5Sum(std::to_string(money), settings);
  const bool stored = store.HasKey(settings.moneyDigestKey);
  if (!stored || store.GetString(settings.moneyDigestKey) != computed) {
    // The result is ignored: the caller gets 0 even when the disk cannot take the reset.
    WriteMoney(store, 0, settings);
    return 0;
  }
  return money;
}

}  // namespace zn
