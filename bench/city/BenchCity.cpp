// City generation and instantiation: time for the whole city and what it holds.
#include <vector>

#include "bench/BenchUtil.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityScene.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scenes/Runtime.h"

// Measures the city in two stages: GenerateCity produces a layout, then BuildCity turns that
// layout into objects in a headless scene. The layout left by the last generation run supplies the
// reported counts and is the input of every scene build. Build statistics and the collider count
// are likewise overwritten on each pass, so they describe the last one, while the times are
// medians over the passes.
int main(int argc, char** argv) {
  using namespace zn;
  auto args = bench::ParseBenchArgs(argc, argv);
  // The median of the single quick run is simply that run's time.
  const int runs = args.quick ? 1 : 10;
  std::vector<double> ms;
  content::CityLayout city;
  for (int k = 0; k < runs; ++k) {
    double t0 = bench::Now();
    city = content::GenerateCity(1);
    ms.push_back((bench::Now() - t0) * 1000.0);
  }
  bench::Report("generation", bench::Median(ms), "ms");
  bench::Report("buildings", static_cast<double>(city.buildings.size()), "count");
  bench::Report("street_length", content::StreetLength(city) / 1000.0, "km");
  bench::Report("roads", static_cast<double>(city.roads.size()), "count");
  bench::Report("junctions", static_cast<double>(city.junctions.size()), "count");
  int lights = 0;
  for (const auto& j : city.junctions) lights += j.lights;
  bench::Report("junctions_with_lights", lights, "count");
  bench::Report("lanes", static_cast<double>(city.lanes.size()), "count");
  bench::Report("trees", static_cast<double>(city.trees.size()), "count");
  bench::Report("lamps", static_cast<double>(city.lamps.size()), "count");
  bench::Report("props", static_cast<double>(city.props.size()), "count");
  bench::Report("parks", static_cast<double>(city.parks.size()), "count");
  bench::Report("car_spawns", static_cast<double>(city.carSpawns.size()), "count");
  bench::Report("spawn_areas", static_cast<double>(city.spawnAreas.size()), "count");
  // The whole scene: batches and colliders, with the physics world they join.
  std::vector<double> buildMs;
  content::CityBuildStats stats;
  int worldColliders = 0;
  for (int k = 0; k < (args.quick ? 1 : 3); ++k) {
    RuntimeDef def;  // headless: the scene and its physics, nothing drawn or heard
    // Physics is left out of this list because the collider count is read from the runtime's
    // physics world below.
    def.renderer = def.animation = def.ui = def.sounds = false;
    def.audio = RuntimeDef::Audio::None;
    // A new runtime per pass gives each build its own scene and physics world, so colliders do not
    // add up from one pass to the next.
    Runtime runtime(def);
    runtime.LoadScene("city", [&](Scene& scene) {
      // The timer starts inside the callback, which keeps the construction of the runtime and the
      // rest of LoadScene out of scene_build.
      double t0 = bench::Now();
      stats = content::BuildCity(scene, city);
      buildMs.push_back((bench::Now() - t0) * 1000.0);
    });
    // Copied out here because the runtime, and its physics world with it, is destroyed at the end
    // of this pass.
    worldColliders = runtime.physics()->colliderCount();
  }
  bench::Report("scene_build", bench::Median(buildMs), "ms");
  bench::Report("colliders", worldColliders, "count");
  bench::Report("tiles", stats.tiles, "count");
  bench::Report("renderers", stats.renderers, "count");
  bench::Report("vertices", static_cast<double>(stats.vertices), "count");
  bench::Report("building_vertices", static_cast<double>(stats.buildingVertices), "count");
  bench::Report("detail_vertices", static_cast<double>(stats.detailVertices), "count");
  return 0;
}
