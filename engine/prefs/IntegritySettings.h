#pragma once
#include <string>

namespace zn {

/// What protects the stored money value. Both defaults are fixed for good: every build that
/// must read existing saves uses the same ones. Tests may pass their own.
struct IntegritySettings {
  /// Appended to the text before hashing; 10 alphanumeric characters.
  std::string salt = "Kt7vQm2xRa";
  /// Key of the string preference holding the digest of "money"; 10 alphanumeric characters.
  std::string moneyDigestKey = "Pz4nW8cLhE";
  /// Key of the integer preference holding the money.
  std::string moneyKey = "money";
};

}  // namespace zn
