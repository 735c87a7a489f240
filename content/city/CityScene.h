#pragma once
#include "content/city/CityLayout.h"

namespace zn {
class Scene;
}

namespace zn::content {

/// What BuildCity made, for benchmarks and tests.
struct CityBuildStats {
  int tiles = 0;
  int renderers = 0;
  int colliders = 0;
  size_t vertices = 0;          // all batches
  size_t buildingVertices = 0;  // of which buildings
  size_t detailVertices = 0;    // of which trees, lamps, props
};

/// Builds the city scene: a city generated from the scene's random generator, its static
/// batches and colliders, spawn-area markers, the player spawn object, sun, sky, fog and a
/// camera at the player spawn looking along the street.
void BuildCityScene(Scene& scene);

/// The city BuildCityScene builds in a scene: generated from the next draw of the scene's
/// generator (the first, in a fresh scene), so the run's seed decides it.
CityLayout GenerateSceneCity(Scene& scene);

/// Instantiates a given layout into the scene (geometry, colliders, markers, look, camera).
/// The layout becomes the scene's CityLayout service.
CityBuildStats BuildCity(Scene& scene, CityLayout layout);

}  // namespace zn::content
