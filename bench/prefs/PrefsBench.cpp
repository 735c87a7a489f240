// Preference store figures: one committed write (goal: median <= 50 us), cached reads, opening.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "engine/core/AllocCounter.h"
#include "engine/prefs/ArrayPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace {

using zn::bench::Now;
using zn::bench::Report;

// Times each call on its own, so the caller can take a median or a high percentile instead of just
// a mean. Results are in microseconds.
template <typename Fn>
std::vector<double> TimeEachUs(int n, Fn&& fn) {
  std::vector<double> us;
  // Reserving up front keeps vector growth from disturbing the heap and caches between timed
  // calls.
  us.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t0 = Now();
    fn(i);
    us.push_back((Now() - t0) * 1e6);
  }
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  const zn::bench::BenchArgs args = zn::bench::ParseBenchArgs(argc, argv);
  const int writes = args.quick ? 1 : 5000;
  const int reads = args.quick ? 1 : 200000;
  const int keys = 500;  // about the size of a full saved game

  std::string dir = (std::filesystem::temp_directory_path() / "zn-bench-prefs-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and the
  // paths must be built after it.
  if (!::mkdtemp(dir.data())) return 1;
  const std::string path = dir + "/prefs.sqlite";
  int rc = 0;
  {
    // The enclosing block closes this store before the same file is opened again for the opening
    // figures.
    zn::PrefsStore store(path);
    if (!store.Persisted()) return 1;
    // The names are kept so that the read loop does not spend its time building strings.
    std::vector<std::string> names;
    for (int i = 0; i < keys; ++i) {
      names.push_back("Weap" + std::to_string(i));
      store.SetInt(names.back(), i);
    }

    for (int i = 0; i < (args.quick ? 1 : 200); ++i) store.SetInt("money", i);  // warm up
    // One failed write is enough to make the exit code 1, but the run goes on and still reports.
    const auto write = TimeEachUs(writes, [&](int i) { rc |= store.SetInt("money", i) ? 0 : 1; });
    Report("pref_write_median", zn::bench::Median(write), "us");
    Report("pref_write_p99", zn::bench::PercentileOf(write, 0.99), "us");

    const auto writeFloat = TimeEachUs(writes, [&](int i) { store.SetFloat("stamina", 1.0f + 0.001f * i); });
    Report("pref_write_float_median", zn::bench::Median(writeFloat), "us");
    const std::string date = "Wednesday, 23 December 2026";
    const auto writeString = TimeEachUs(writes, [&](int) { store.SetString("LastGiftDate", date); });
    Report("pref_write_string_median", zn::bench::Median(writeString), "us");
    // Each call adds a key. In a full run these 5000 on top of the first 500 make the big file
    // opened at the end.
    const auto writeNew = TimeEachUs(writes, [&](int i) { store.SetInt("new" + std::to_string(i), i); });
    Report("pref_write_new_key_median", zn::bench::Median(writeNew), "us");
    const std::vector<bool> owned(40, true);
    const auto writeArray = TimeEachUs(writes, [&](int) { zn::ArrayPrefs::SetBoolArray(store, "CarColors", owned); });
    Report("pref_write_bool_array_median", zn::bench::Median(writeArray), "us");

    const uint64_t a0 = zn::AllocCounter::Count();
    for (int i = 0; i < 100; ++i) store.SetInt("money", i);
    Report("pref_write_int_allocs", static_cast<double>(zn::AllocCounter::Count() - a0) / 100.0, "allocs");

    // Writing to a volatile keeps the compiler from dropping the reads.
    volatile int sink = 0;
    const double r0 = Now();
    for (int i = 0; i < reads; ++i) sink = sink + store.GetInt(names[static_cast<size_t>(i % keys)]);
    // The whole loop is timed and divided, since reading the clock around each cached read would
    // distort so short a time.
    Report("pref_read_int", (Now() - r0) * 1e9 / reads, "ns");
    const double s0 = Now();
    size_t total = 0;
    for (int i = 0; i < reads; ++i) total += store.GetString("LastGiftDate").size();
    Report("pref_read_string", (Now() - s0) * 1e9 / reads, "ns");
    // The summed length keeps the string reads in use, and a sum of 0 means that the stored text
    // never came back.
    if (total == 0) rc = 1;
  }
  // Opening reads and checks the whole file: a saved game's worth of keys, then the big file above.
  const std::string small = dir + "/small.sqlite";
  {
    zn::PrefsStore store(small);
    for (int i = 0; i < keys; ++i) store.SetInt("Weap" + std::to_string(i), i);
  }
  for (const auto& [name, file] : {std::pair{"pref_open_500_keys", small}, std::pair{"pref_open_5500_keys", path}}) {
    std::vector<double> open;
    for (int i = 0; i < (args.quick ? 1 : 20); ++i) {
      const double t0 = Now();
      zn::PrefsStore store(file);
      // The time is taken before the store leaves scope, so closing it is not included.
      open.push_back((Now() - t0) * 1e3);
      if (store.status() != zn::PrefsOpenStatus::Opened) rc = 1;
    }
    Report(name, zn::bench::Median(open), "ms");
  }
  std::error_code ec;
  // The error_code overload does not report a failed removal by throwing, so leftovers do not
  // change the result.
  std::filesystem::remove_all(dir, ec);
  return rc;
}
