#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/scenes/Runtime.h"

namespace zn::bench {

/// Parsed benchmark flags: --quick runs every measurement once (CI keeps them building).
struct BenchArgs {
  bool quick = false;
  /// --quality N: the render quality level to measure at (-1: the default).
  int quality = -1;
};
BenchArgs ParseBenchArgs(int argc, char** argv);

/// A headless run with a physics world only (no renderer, animation, input routing or sound):
/// what the physics and navigation benchmarks measure in. The scene is loaded and empty.
std::unique_ptr<Runtime> PhysicsRuntime(uint64_t seed = 1);

/// Prints one figure as "name: value unit".
void Report(const std::string& name, double value, const std::string& unit);

/// Median of samples (0 for none).
double Median(std::vector<double> samples);
double PercentileOf(std::vector<double> samples, double q);

/// Seconds since an arbitrary start, for timing.
inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace zn::bench
