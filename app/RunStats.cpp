#include "app/RunStats.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace zn::app {

double Percentile(std::vector<double> s, double q) {
  if (s.empty()) return 0.0;
  std::sort(s.begin(), s.end());
  size_t i = static_cast<size_t>(q * static_cast<double>(s.size() - 1) + 0.5);
  return s[std::min(i, s.size() - 1)];
}

double PeakRssMb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

RunStats::RunStats(size_t n) {
  frameMs_.reserve(n);
  allocs_.reserve(n);
  for (auto& p : phaseMs_) p.reserve(n);
}

void RunStats::Record(const FrameLoop& loop, uint64_t allocations) {
  frameMs_.push_back(loop.frameMs());
  for (int i = 0; i < FrameLoop::kPhaseCount; ++i) phaseMs_[i].push_back(loop.phaseMs()[i]);
  allocs_.push_back(static_cast<double>(allocations));
}

void RunStats::SetCount(std::string name, int64_t value) {
  for (auto& [n, v] : counts_)
    if (n == name) {
      v = value;
      return;
    }
  counts_.emplace_back(std::move(name), value);
}

std::string RunStats::ToJson() const {
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(4);
  // Steady state: the first frames build caches and pools; they are left out of the figures.
  size_t warm = std::min<size_t>(frameMs_.size() / 10, 30);
  std::vector<double> steadyAllocs(allocs_.begin() + static_cast<long>(warm), allocs_.end());
  o << "{\n  \"frames\": " << frameMs_.size() << ",\n";
  o << "  \"startup_ms\": " << startupMs_ << ",\n";
  o << "  \"frame_ms\": {\"p50\": " << Percentile(frameMs_, 0.5)
    << ", \"p99\": " << Percentile(frameMs_, 0.99) << "},\n";
  o << "  \"phase_ms\": {";
  for (int i = 0; i < FrameLoop::kPhaseCount; ++i) {
    o << (i ? ", " : "") << "\"" << FrameLoop::PhaseName(i) << "\": {\"p50\": "
      << Percentile(phaseMs_[i], 0.5) << ", \"p99\": " << Percentile(phaseMs_[i], 0.99) << "}";
  }
  o << "},\n";
  double maxAlloc = steadyAllocs.empty() ? 0.0 : *std::max_element(steadyAllocs.begin(), steadyAllocs.end());
  o.precision(0);
  o << "  \"allocs_per_frame\": {\"p50\": " << Percentile(steadyAllocs, 0.5) << ", \"max\": " << maxAlloc
    << ", \"warmup_frames\": " << warm << "},\n";
  o.precision(1);
  o << "  \"rss_mb\": " << PeakRssMb() << ",\n";
  for (auto& [n, v] : counts_) o << "  \"" << n << "\": " << v << ",\n";
  char hash[32];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(stateHash_));
  o << "  \"state_hash\": \"" << hash << "\"\n}\n";
  return o.str();
}

}  // namespace zn::app
