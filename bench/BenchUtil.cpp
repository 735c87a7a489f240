#include "bench/BenchUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zn::bench {

BenchArgs ParseBenchArgs(int argc, char** argv) {
  BenchArgs a;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) a.quick = true;
    if (std::strcmp(argv[i], "--quality") == 0 && i + 1 < argc) a.quality = std::atoi(argv[++i]);
  }
  return a;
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
  size_t i = static_cast<size_t>(q * static_cast<double>(s.size() - 1) + 0.5);
  return s[std::min(i, s.size() - 1)];
}
double Median(std::vector<double> s) { return PercentileOf(std::move(s), 0.5); }

}  // namespace zn::bench
