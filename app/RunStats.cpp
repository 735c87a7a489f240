/*
 * Gathers one sample per figure and frame, then turns them into percentiles and maxima in a single
 * JSON text. Record is called once a frame; the Set methods fill in totals and must come before
 * ToJson, which reads what is stored and takes the memory peak from the system at that moment.
 */
#include "app/RunStats.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace zn::app {

// VmHWM is the kernel's peak resident size in kB; stod skips the blanks before the number and
// stops at the unit, so 204800 kB gives 200. Without that line the result is 0.
double PeakRssMb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

void RunStats::Record(const FrameLoop& loop, const FrameFigures& f) {
  frameMs_.Add(loop.frameMs());
  for (int i = 0; i < FrameLoop::kPhaseCount; ++i) phaseMs_[static_cast<size_t>(i)].Add(loop.phaseMs()[static_cast<size_t>(i)]);
  allocs_.Add(static_cast<double>(f.allocations));
  drawCalls_.Add(f.drawCalls);
  triangles_.Add(static_cast<double>(f.triangles));
  renderCpuMs_.Add(f.renderCpuMs);
}

// Setting a name again replaces its value in place, so no key appears twice among the counts.
void RunStats::SetCount(std::string name, int64_t value) {
  for (auto& [n, v] : counts_)
    if (n == name) {
      v = value;
      return;
    }
  counts_.emplace_back(std::move(name), value);
}

void RunStats::SetFigure(std::string name, double value) {
  for (auto& [n, v] : figures_)
    if (n == name) {
      v = value;
      return;
    }
  figures_.emplace_back(std::move(name), value);
}

std::string RunStats::ToJson() const {
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(4);
  // 250 frames give 25 skipped, 600 give the cap of 30, and fewer than 10 give none.
  const int64_t warm = std::min<int64_t>(frames() / 10, 30);
  o << "{\n  \"frames\": " << frames() << ",\n";
  o << "  \"startup_ms\": " << startupMs_ << ",\n";
  o << "  \"frame_ms\": {\"p50\": " << frameMs_.Percentile(0.5) << ", \"p99\": " << frameMs_.Percentile(0.99)
    << "},\n";
  o << "  \"phase_ms\": {";
  for (int i = 0; i < FrameLoop::kPhaseCount; ++i) {
    const SampleSet& p = phaseMs_[static_cast<size_t>(i)];
    o << (i ? ", " : "") << "\"" << FrameLoop::PhaseName(i) << "\": {\"p50\": " << p.Percentile(0.5)
      << ", \"p99\": " << p.Percentile(0.99) << "}";
  }
  o << "},\n";
  o << "  \"render_cpu_ms\": " << renderCpuMs_.Percentile(0.5) << ",\n";
  o.precision(0);
  o << "  \"allocs_per_frame\": {\"p50\": " << allocs_.Percentile(0.5, warm) << ", \"max\": " << allocs_.Max(warm)
    << ", \"warmup_frames\": " << warm << "},\n";
  o.precision(1);
  o << "  \"rss_mb\": " << PeakRssMb() << ",\n";
  for (auto& [n, v] : figures_) o << "  \"" << n << "\": " << v << ",\n";
  for (auto& [n, v] : counts_) o << "  \"" << n << "\": " << v << ",\n";
  o.precision(0);
  o << "  \"draw_calls\": {\"p50\": " << drawCalls_.Percentile(0.5) << ", \"max\": " << drawCalls_.Max() << "},\n";
  o << "  \"triangles\": {\"p50\": " << triangles_.Percentile(0.5) << ", \"max\": " << triangles_.Max() << "},\n";
  o << "  \"game\": " << gameJson_ << ",\n";
  char hash[32];
  // Sixteen hex digits in a string, since many JSON readers hold numbers as doubles and would
  // round a 64-bit hash.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(stateHash_));
  o << "  \"state_hash\": \"" << hash << "\"\n}\n";
  return o.str();
}

}  // namespace zn::app
