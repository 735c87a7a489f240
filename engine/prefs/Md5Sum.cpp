/*
 * Hashes the text followed by the salt in one libcrypto call and spells the digest in hex.
 */
#include "engine/prefs/Md5Sum.h"

#include <openssl/evp.h>

#include <array>

namespace zn {

std::string Md5Sum(std::string_view text, const IntegritySettings& settings) {
  std::string salted;
  salted.reserve(text.size() + settings.salt.size());
  salted.append(text);
  salted.append(settings.salt);

  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(salted.data(), salted.size(), digest.data(), &length, EVP_md5(), nullptr) != 1)
    length = 0;  // only when libcrypto itself is broken; the digest then matches nothing stored

  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(32);
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first: a byte of 0xAF gives indexes 10 and 15, so "af".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  // A failed hash leaves hex empty and comes out as 32 zeros, keeping the length fixed.
  if (hex.size() < 32) hex.insert(0, 32 - hex.size(), '0');
  return hex;
}

}  // namespace zn
