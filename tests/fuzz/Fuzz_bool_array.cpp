// Any text as the stored value of a boolean array (the store kept in memory).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/ArrayPrefs.h"
#include "engine/prefs/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zn;
  static const bool quiet = (SetLogSink([](LogLevel, std::string_view) {}), true);
  (void)quiet;
  PrefsStore store("");
  store.SetString("a", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<bool> values = ArrayPrefs::GetBoolArray(store, "a");
  // What reads back as an array writes back as the same array.
  if (!values.empty()) {
    ArrayPrefs::SetBoolArray(store, "b", values);
    if (ArrayPrefs::GetBoolArray(store, "b") != values) __builtin_trap();
  }
  return 0;
}
