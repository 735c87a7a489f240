#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/SampleSet.h"
#include "engine/core/FrameLoop.h"

namespace zn::app {

/// One frame's figures for --stats.
struct FrameFigures {
  uint64_t allocations = 0;  // heap allocations the frame made
  int drawCalls = 0;
  int64_t triangles = 0;
  double renderCpuMs = 0.0;  // our render preparation, outside GL calls
};

/// Collects per-frame figures during a run in fixed-size sample sets (nothing grows with the
/// frame count) and writes them as JSON for --stats.
class RunStats {
 public:
  /// Records one frame: its wall time and phases from the loop, and the rest.
  void Record(const FrameLoop& loop, const FrameFigures& figures);
  /// Adds a named integer figure (live objects, ...).
  void SetCount(std::string name, int64_t value);
  /// Adds a named figure with one decimal (heap_peak_mb, gpu_mb, ...).
  void SetFigure(std::string name, double value);
  /// The "game" object (GameStats JSON text).
  void SetGameJson(std::string json) { gameJson_ = std::move(json); }
  void SetStartupMs(double ms) { startupMs_ = ms; }
  void SetStateHash(uint64_t hash) { stateHash_ = hash; }
  /// The JSON text; the first frames (a tenth, at most 30) are left out of the allocation
  /// figures (they build caches and pools).
  std::string ToJson() const;
  int64_t frames() const { return frameMs_.offered(); }

 private:
  SampleSet frameMs_;
  std::array<SampleSet, FrameLoop::kPhaseCount> phaseMs_;
  SampleSet allocs_, drawCalls_, triangles_, renderCpuMs_;
  std::vector<std::pair<std::string, int64_t>> counts_;
  std::vector<std::pair<std::string, double>> figures_;
  std::string gameJson_ = "{}";
  double startupMs_ = 0.0;
  uint64_t stateHash_ = 0;
};

/// Resident set size of this process in MB (peak when available).
double PeakRssMb();

}  // namespace zn::app
