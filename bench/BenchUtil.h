#pragma once
#include <chrono>
#include <functional>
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
  /// --pin: run on one core (core 0), as a phone gives the game one fast core.
  bool pin = false;
  /// --only N: measure only the case of size N (0: all cases), e.g. for a profiler.
  int only = 0;
  /// --frames N: frames per measurement (0: the benchmark's own number).
  int frames = 0;
};
/// Parses the flags; --pin takes effect here.
BenchArgs ParseBenchArgs(int argc, char** argv);

/// Per-frame figures of a run's frames, medians over the frames measured.
struct FrameFigures {
  /// Logic (input, frame, clean-up) + physics + animation: what the game costs without drawing.
  double frameMs = 0, physicsMs = 0, logicMs = 0, animationMs = 0, visibilityMs = 0;
  double allocs = 0;  // heap allocations per frame
};
/// Runs `frames` frames of the runtime's scene and measures each. `between`, when set, runs
/// after each frame outside the frame's figures (its time and allocations are not counted).
FrameFigures MeasureFrames(Runtime& runtime, int frames, const std::function<void()>& between = {});

/// A fresh temporary file path for a benchmark's store (the caller removes it).
std::string TempStorePath(const char* name);
/// Removes a store file with its WAL companions.
void RemoveStore(const std::string& path);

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
