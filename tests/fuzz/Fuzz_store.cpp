// Any bytes as the preferences file: opened, read, written to and closed, as a run does. Each
// input gets a clean folder of its own (a bad file is moved aside inside it), in memory
// (/dev/shm) where the system has it: millions of stores are made, and every one syncs.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zn;
  namespace fs = std::filesystem;
  static const bool quiet = (SetLogSink([](LogLevel, std::string_view) {}), true);
  (void)quiet;
  static const fs::path dir = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("zn_fuzz_store_" + std::to_string(::getpid()));
  }();
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const std::string path = (dir / "prefs.sqlite").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    PrefsStore store(path);
    (void)store.GetInt("money", 0);
    (void)store.GetString("name", "");
    (void)store.GetFloat("volume", 1.0f);
    store.SetInt("money", 5);
    store.SetString("name", "x");
    if (store.GetInt("money", 0) != 5) __builtin_trap();
  }
  fs::remove_all(dir, ec);
  return 0;
}
