#include "content/city/CityNav.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavColliderInput.h"
#include "engine/nav/NavSurface.h"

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
  // sidewalks and the gaps between buildings; tiles of 64 m. Edges along kerbs and blocks may
  // run 40 m: a fifth fewer polygons than with 12 m, so searches expand fewer of them.
  NavBuildSettings s;
  s.cellSize = 0.5f;
  s.tileSizeCells = 128;
  s.edgeMaxLength = 40.0f;
  s.detailSampleDistance = 3.0f;
  return s;
}

NavSurface* AddCityNavigation(Scene& scene, const CityLayout& city, const CityNavBakes& bakes,
                              int threads, const NavMesh::Progress& progress) {
  const NavBuildInput input = GatherCityNavInput(scene, city);
  const NavBuildSettings settings = CityNavSettings();
  const uint64_t source = HashNavSource(input, settings);
  GameObject* host = scene.CreateObject("Navigation");
  auto* surface = host->AddComponent<NavSurface>(kCityCrowdCapacity);
  NavMesh& mesh = surface->mesh();
  auto loaded = [&] {
    if (progress) progress(1.0f);
    return surface;
  };
  if (!bakes.shipped.empty()) {
    const std::string& path = bakes.shipped;
    switch (mesh.LoadBake(input, source, path)) {
      case NavMesh::BakeResult::Loaded: return loaded();
      case NavMesh::BakeResult::Missing:
        LogInfo("city: no navigation mesh from the content build at " + path);
        break;
      case NavMesh::BakeResult::OtherSource:
        LogInfo("city: navigation mesh " + path + " is of another city or older geometry");
        break;
      case NavMesh::BakeResult::Unreadable: break;  // Load said why
    }
  }
  // The profile keeps a bake per city, so every seed played before starts without a build.
  const std::string cached = ProfileCityBakeFile(bakes.profile, source);
  if (!cached.empty()) {
    switch (mesh.LoadBake(input, source, cached)) {
      case NavMesh::BakeResult::Loaded:
        TouchProfileCityBake(cached);
        return loaded();
      case NavMesh::BakeResult::OtherSource:
        LogInfo("city: navigation mesh " + cached + " was baked from other geometry: rebuilding");
        break;
      case NavMesh::BakeResult::Missing:
      case NavMesh::BakeResult::Unreadable: break;  // Load said why; the build below replaces it
    }
  }
  if (!mesh.Build(input, settings, threads, progress)) {
    LogError("city: navigation mesh build failed");
    return surface;
  }
  if (!cached.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(bakes.profile, ec);  // when this fails, Save says so
    if (mesh.Save(cached)) TrimProfileCityBakes(bakes.profile);
  }
  return surface;
}

}  // namespace zn::content
