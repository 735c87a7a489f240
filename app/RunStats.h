#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"

namespace zn::app {

/// Collects per-frame figures during a run and writes them as JSON for --stats.
class RunStats {
 public:
  /// Reserves room for `expectedFrames` so recording allocates nothing in steady state.
  explicit RunStats(size_t expectedFrames);
  /// Records one frame: its wall time, phases and the heap allocations it made.
  void Record(const FrameLoop& loop, uint64_t allocations);
  /// Adds a named integer figure (live objects, draw calls, ...).
  void SetCount(std::string name, int64_t value);
  void SetStartupMs(double ms) { startupMs_ = ms; }
  void SetStateHash(uint64_t hash) { stateHash_ = hash; }
  /// The JSON text; frames after the first `warmup` count for allocations.
  std::string ToJson() const;
  size_t frames() const { return frameMs_.size(); }

 private:
  std::vector<double> frameMs_;
  std::array<std::vector<double>, FrameLoop::kPhaseCount> phaseMs_;
  std::vector<double> allocs_;
  std::vector<std::pair<std::string, int64_t>> counts_;
  double startupMs_ = 0.0;
  uint64_t stateHash_ = 0;
};

/// Value at fraction q (0..1) of the sorted samples; 0 for none.
double Percentile(std::vector<double> samples, double q);
/// Resident set size of this process in MB (peak when available).
double PeakRssMb();

}  // namespace zn::app
