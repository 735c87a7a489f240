#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zn {

/// What the game's subsystems count during a run (shots, kills, zombies alive, distance
/// driven…), written under "game" in --stats. One per run, reached as the scene service
/// `GameStats`; a subsystem that finds none counts nothing. Fixed size: nothing grows with
/// the frame count and no call allocates. Names must be string literals (kept by pointer).
class GameStats {
 public:
  static constexpr size_t kMaxEntries = 96;
  /// Samples kept per sampled figure; beyond it every other sample is dropped (evenly thinned).
  static constexpr size_t kMaxSamples = 1024;

  /// Adds `by` to the counter `name` (starts at 0).
  void Add(const char* name, double by = 1.0);
  /// Sets the figure `name` to `value` (the last call wins).
  void Set(const char* name, double value);
  /// Sets a true/false figure, written as JSON true/false.
  void SetBool(const char* name, bool value);
  /// Records one sample of a figure reported as {"p50": …, "max": …} (e.g. zombies alive each frame).
  void Sample(const char* name, double value);
  /// Current value of a counter or set figure (latest sample for sampled ones); 0 when unknown.
  double Get(const char* name) const;
  /// True when `name` was reported at all.
  bool Has(const char* name) const;
  /// The figures as a JSON object, entries in first-report order.
  std::string ToJson() const;
  size_t size() const { return count_; }

 private:
  enum class Kind : uint8_t { Number, Bool, Sampled };
  struct Samples {
    std::array<float, kMaxSamples> v{};
    size_t n = 0;
    uint32_t stride = 1, skip = 0;
    double max = 0.0;
  };
  struct Entry {
    const char* name = nullptr;
    Kind kind = Kind::Number;
    double value = 0.0;
    int samplesIndex = -1;
  };
  static constexpr size_t kMaxSampled = 16;
  Entry* Find(const char* name);
  const Entry* Find(const char* name) const;
  Entry* FindOrAdd(const char* name, Kind kind);

  std::array<Entry, kMaxEntries> entries_{};
  size_t count_ = 0;
  std::array<Samples, kMaxSampled> samples_{};
  size_t sampledCount_ = 0;
};

}  // namespace zn
