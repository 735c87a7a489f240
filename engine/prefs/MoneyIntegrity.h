#pragma once
#include "engine/prefs/IntegritySettings.h"

namespace zn {

class PrefsStore;

/// The money value and the digest that guards it, always written together.
class MoneyIntegrity {
 public:
  /// Writes settings.moneyKey = money and settings.moneyDigestKey = Md5Sum of its decimal text.
  /// Both go in one transaction (joining an open one). Returns true when both reached the disk.
  static bool WriteMoney(PrefsStore& store, int money, const IntegritySettings& settings = {});
  /// Checks the stored money against its digest: when money is stored and the digest is missing
  /// or differs, money is reset to 0 and written again with a fresh digest. Returns the money
  /// to play with (0 when nothing is stored).
  static int VerifyMoney(PrefsStore& store, const IntegritySettings& settings = {});
};

}  // namespace zn
