/*
 * Keeps booleans as integers and boolean arrays as Base64 text in a PrefsStore. SetBoolArray packs
 * a header and the bits, and GetBoolArray checks the header against the data before reading them,
 * with a warning and an empty result on a mismatch. The two share one byte layout and have to
 * change together.
 */
#include "engine/prefs/ArrayPrefs.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Base64.h"
#include "engine/prefs/PrefsStore.h"

namespace zn {
namespace {

constexpr std::uint8_t kBoolArrayType = 2;
// One type byte and four count bytes; the packed bits start at this offset.
constexpr size_t kHeaderBytes = 5;

void LogCorrupt(std::string_view key) { LogWarning("Corrupt preference file for " + std::string(key)); }

}  // namespace

bool ArrayPrefs::SetBool(PrefsStore& store, std::string_view name, bool value) {
  return store.SetInt(name, value ? 1 : 0);
}

bool ArrayPrefs::GetBool(const PrefsStore& store, std::string_view name, bool fallback) {
  if (!store.HasKey(name)) return fallback;
  return store.GetInt(name, 0) == 1;
}

bool ArrayPrefs::SetBoolArray(PrefsStore& store, std::string_view key, const std::vector<bool>& values) {
  // The count is read back as a signed 32-bit number, so a larger one would turn negative.
  if (values.size() > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())) return false;
  const auto n = static_cast<std::uint32_t>(values.size());
  // Rounds up to whole bytes: 10 elements need (10 + 7) / 8 = 2, so 7 with the header. The zero
  // fill already means false, so only true elements are written.
  std::vector<std::uint8_t> bytes(kHeaderBytes + (values.size() + 7) / 8, 0);
  bytes[0] = kBoolArrayType;
  // Lowest byte first on every machine: a count of 300 is stored as 44, 1, 0, 0.
  for (int b = 0; b < 4; ++b) bytes[1 + static_cast<size_t>(b)] = static_cast<std::uint8_t>(n >> (8 * b));
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i]) bytes[kHeaderBytes + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  return store.SetString(key, Base64Encode(bytes));
}

std::vector<bool> ArrayPrefs::GetBoolArray(const PrefsStore& store, std::string_view key) {
  if (!store.HasKey(key)) return {};
  // A key of another type reads as "" here, which is too short: reported as corrupt.
  const std::optional<std::vector<std::uint8_t>> bytes = Base64Decode(store.GetString(key));
  if (!bytes || bytes->size() < kHeaderBytes) {
    LogCorrupt(key);
    return {};
  }
  if ((*bytes)[0] != kBoolArrayType) {
    LogWarning(std::string(key) + " is not a boolean array");
    return {};
  }
  std::uint32_t raw = 0;
  // Widened before shifting, so moving the top byte up by 24 cannot reach the sign bit of an int.
  for (int b = 0; b < 4; ++b) raw |= std::uint32_t{(*bytes)[1 + static_cast<size_t>(b)]} << (8 * b);
  const auto n = static_cast<std::int32_t>(raw);
  // A count that is negative or runs past the data would read beyond the stored bytes.
  if (n < 0 || (static_cast<size_t>(n) + 7) / 8 > bytes->size() - kHeaderBytes) {
    LogCorrupt(key);
    return {};
  }
  std::vector<bool> values(static_cast<size_t>(n));
  for (size_t i = 0; i < values.size(); ++i) values[i] = ((*bytes)[kHeaderBytes + i / 8] >> (i % 8)) & 1u;
  return values;
}

std::vector<bool> ArrayPrefs::GetBoolArray(const PrefsStore& store, std::string_view key, bool fallback, int size) {
  // The fallback covers only a missing key; a corrupt value still reads empty.
  if (store.HasKey(key)) return GetBoolArray(store, key);
  return std::vector<bool>(static_cast<size_t>(size > 0 ? size : 0), fallback);
}

}  // namespace zn
