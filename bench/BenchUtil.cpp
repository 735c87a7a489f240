/*
 * Gives benchmarks their flags, frame timing, a scratch store and result lines. MeasureFrames
 * reduces each figure to its median, so a few slow frames barely move it. A path from
 * TempStorePath is meant to go to RemoveStore when the bench is done with it.
 */
#include "bench/BenchUtil.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"

namespace zn::bench {

// Unknown flags are passed over, as is a flag that lacks its value, and atoi turns text that is
// not a number into 0.
BenchArgs ParseBenchArgs(int argc, char** argv) {
  BenchArgs a;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) a.quick = true;
    if (std::strcmp(argv[i], "--quality") == 0 && i + 1 < argc) a.quality = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--pin") == 0) a.pin = true;
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) a.only = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) a.frames = std::atoi(argv[++i]);
  }
  if (a.pin) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    // Pid 0 means the calling thread; threads it starts later inherit the pinning to CPU 0.
    sched_setaffinity(0, sizeof one, &one);
  }
  return a;
}

FrameFigures MeasureFrames(Runtime& runtime, int frames, const std::function<void()>& between) {
  std::vector<double> total, physics, logic, animation, visibility, allocs;
  for (int f = 0; f < frames; ++f) {
    uint64_t a0 = AllocCounter::Count();
    runtime.RunFrame();
    // The difference is taken before push_back can grow the vector, so the bench's own storage is
    // not counted.
    allocs.push_back(static_cast<double>(AllocCounter::Count() - a0));
    const auto& ms = runtime.loop().phaseMs();
    double logicMs = ms[FrameLoop::kInput] + ms[FrameLoop::kFrame] + ms[FrameLoop::kCleanup];
    physics.push_back(ms[FrameLoop::kPhysics]);
    logic.push_back(logicMs);
    animation.push_back(ms[FrameLoop::kAnimation]);
    visibility.push_back(ms[FrameLoop::kRender]);
    // Render time stays out of the total and is reported only as visibilityMs.
    total.push_back(logicMs + ms[FrameLoop::kPhysics] + ms[FrameLoop::kAnimation]);
    if (between) between();
  }
  FrameFigures g;
  g.frameMs = Median(total);
  g.physicsMs = Median(physics);
  g.logicMs = Median(logic);
  g.animationMs = Median(animation);
  g.visibilityMs = Median(visibility);
  g.allocs = Median(allocs);
  return g;
}

std::string TempStorePath(const char* name) {
  std::string pattern = std::string("/tmp/zarnet-bench-") + name + "-XXXXXX";
  // mkstemp fills in the X's in place, so it needs a writable, zero-terminated copy. The file
  // itself stays behind, empty, which reserves the name.
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  int fd = mkstemp(path.data());
  if (fd >= 0) close(fd);
  return path.data();
}

void RemoveStore(const std::string& path) {
  // SQLite keeps -wal and -shm files beside its database; removing one that isn't there does no
  // harm.
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

std::unique_ptr<Runtime> PhysicsRuntime(uint64_t seed) {
  RuntimeDef def;
  def.seed = seed;
  def.renderer = def.animation = def.ui = def.sounds = false;
  def.audio = RuntimeDef::Audio::None;
  auto rt = std::make_unique<Runtime>(def);
  rt->LoadScene("bench", {});
  return rt;
}

void Report(const std::string& name, double value, const std::string& unit) {
  std::printf("%s: %.4g %s\n", name.c_str(), value, unit.c_str());
  std::fflush(stdout);
}

double PercentileOf(std::vector<double> s, double q) {
  if (s.empty()) return 0.0;
  std::sort(s.begin(), s.end());
  // With 4 values the median is 1.5 + 0.5, index 2, the upper of the middle pair.
  size_t i = static_cast<size_t>(q * static_cast<double>(s.size() - 1) + 0.5);
  return s[std::min(i, s.size() - 1)];
}
double Median(std::vector<double> s) { return PercentileOf(std::move(s), 0.5); }

}  // namespace zn::bench
