#include "content/city/CityNav.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavColliderInput.h"
#include "engine/nav/NavSurface.h"
#include "engine/prefs/PrefsStore.h"

namespace zn::content {
namespace {

// Kerbs are 0.15 m and bridge parapets 1.1 m: anything whose top is above this is a wall, a
// building or a pole, never a floor.
constexpr float kCityRoofHeight = 1.0f;
// Agents the city's crowd can hold at once.
constexpr int kCityCrowdCapacity = 256;

}  // namespace

NavBuildInput GatherCityNavInput(const Scene& scene, const CityLayout& city) {
  NavBuildInput in;
  NavGatherOptions opt;
  opt.roofHeight = kCityRoofHeight;
  GatherStaticColliders(scene, in, opt);
  for (const WaterArea& w : city.water) {
    // The river is marked from its bed to just above its surface, so the bridge decks over
    // it stay walkable; a park pond up through the lawn around it.
    const float top = w.surfaceHeight > -1.0f ? 0.3f : w.surfaceHeight + 0.3f;
    const Vec2 mid = w.area.center(), size = w.area.size();
    in.MarkBox({mid.x, (w.bedHeight + top) * 0.5f, mid.y}, {size.x, top - w.bedHeight, size.y},
               kIdentity, kNavAreaNotWalkable, 0.5f);
  }
  in.maxWalkableY = kCityRoofHeight;
  return in;
}

NavBuildSettings CityNavSettings() {
  // Half-metre cells, a third of the work of the default ones, are fine enough for streets,
  // sidewalks and the gaps between buildings; tiles of 64 m.
  NavBuildSettings s;
  s.cellSize = 0.5f;
  s.tileSizeCells = 128;
  s.detailSampleDistance = 3.0f;
  return s;
}

std::string CityNavBakePath(const Scene& scene) {
  const PrefsStore* prefs = scene.Service<PrefsStore>();
  if (!prefs || prefs->path().empty()) return {};
  // Named after the preferences file, so that runs with stores of their own keep apart.
  const std::filesystem::path p(prefs->path());
  return (p.parent_path() / (p.stem().string() + "-city-nav.bin")).string();
}

NavSurface* AddCityNavigation(Scene& scene, const CityLayout& city, const std::string& bakePath,
                              int threads, const NavMesh::Progress& progress) {
  const NavBuildInput input = GatherCityNavInput(scene, city);
  GameObject* host = scene.CreateObject("Navigation");
  auto* surface = host->AddComponent<NavSurface>(kCityCrowdCapacity);
  if (!surface->mesh().BuildOrLoad(input, CityNavSettings(), bakePath, threads, progress))
    LogError("city: navigation mesh build failed");
  return surface;
}

}  // namespace zn::content
