#pragma once
#include <string_view>
#include <vector>

namespace zn {

class PrefsStore;

/// Booleans and boolean arrays kept in the preferences store.
/// A boolean is the integer 1 (true) or 0 (false). A boolean array is a string holding the
/// Base64 of: type code 2, the element count as a little-endian int32, then the elements packed
/// eight per byte, least significant bit first (unused high bits 0).
class ArrayPrefs {
 public:
  /// Stores 1 or 0 under name. Returns true when it reached the disk.
  static bool SetBool(PrefsStore& store, std::string_view name, bool value);
  /// True exactly when name holds the integer 1; `fallback` only when name is missing
  /// (a key holding anything else reads false).
  static bool GetBool(const PrefsStore& store, std::string_view name, bool fallback = false);

  /// Stores the array under key. False when it could not be stored (more than 2^31-1 elements,
  /// or the disk failed; the value is then kept in memory and retried).
  static bool SetBoolArray(PrefsStore& store, std::string_view key, const std::vector<bool>& values);
  /// The array under key; empty when missing. A value that is not a well-formed boolean array
  /// logs "Corrupt preference file for <key>" (too short or not Base64) or
  /// "<key> is not a boolean array" (another type code) and reads empty.
  static std::vector<bool> GetBoolArray(const PrefsStore& store, std::string_view key);
  /// As above when key exists; otherwise `size` (clamped at 0) copies of `fallback`.
  static std::vector<bool> GetBoolArray(const PrefsStore& store, std::string_view key, bool fallback, int size);
};

}  // namespace zn
