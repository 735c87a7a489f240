// zn_nav_bake: bakes the navigation mesh of the city a run of the game plays in, exactly as
// the city scene would build it at load, so that the game can load it instead.
//   zn_nav_bake --out FILE [--seed N] [--threads N]
// --seed is the game's run seed (the default city's when left out). Exit 0 once FILE is written,
// 2 for a bad command line, 1 when the build or the write failed.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "content/CitySeed.h"
#include "content/city/CityNav.h"
#include "content/city/CityScene.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/scenes/Runtime.h"

namespace {

bool ParseCount(const std::string& s, uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

int Usage(const std::string& error) {
  std::fprintf(stderr, "zn_nav_bake: %s\nusage: zn_nav_bake --out FILE [--seed N] [--threads N]\n",
               error.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zn;
  uint64_t seed = content::kDefaultCitySeed;
  // The content build runs beside compilers: a few workers are enough.
  uint64_t threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::string out;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return Usage(args[i] + " needs a value");
    const std::string& flag = args[i];
    const std::string& value = args[++i];
    if (flag == "--out" && !value.empty()) out = value;
    else if (flag == "--seed" && ParseCount(value, seed)) {
    } else if (flag == "--threads" && ParseCount(value, threads) && threads >= 1 && threads <= 64) {
    } else return Usage("bad " + flag + " '" + value + "'");
  }
  if (out.empty()) return Usage("--out is required");

  const auto start = std::chrono::steady_clock::now();
  // The city as the game loads it: the scene and its physics, nothing drawn or heard.
  RuntimeDef def;
  def.seed = seed;
  def.renderer = def.animation = def.ui = def.sounds = false;
  def.audio = RuntimeDef::Audio::None;
  Runtime runtime(def);
  runtime.LoadScene("city", [](Scene& s) { content::BuildCity(s, content::GenerateSceneCity(s)); });
  Scene& scene = runtime.scene();
  const content::CityLayout* city = scene.Service<content::CityLayout>();
  if (!city) return 1;
  NavMesh mesh;
  if (!mesh.Build(content::GatherCityNavInput(scene, *city), content::CityNavSettings(),
                  static_cast<int>(threads)))
    return 1;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(out).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (!mesh.Save(out)) return 1;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("zn_nav_bake: %s: city %llu, %d polygons in %d tiles, %.2f s\n", out.c_str(),
              static_cast<unsigned long long>(city->seed), mesh.polygonCount(), mesh.tileCount(),
              seconds);
  return 0;
}
