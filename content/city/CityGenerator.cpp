/*
 * Builds a whole city from one seed. A single Random stream places the downtown centre and then
 * passes through the build steps, which fill the same CityLayout in turn, so reordering steps
 * changes the city.
 */
#include "content/city/CityGenerator.h"

#include "content/city/CityBuildSteps.h"
#include "content/city/StreetGrid.h"
#include "engine/core/Random.h"

namespace zn::content {

CityLayout GenerateCity(uint64_t seed, const CityParams& params) {
  Random random(seed);
  CityLayout city;
  city.seed = seed;
  city.bounds = Rect{params.boundsMin, params.boundsMax};
  Vec2 mid = (params.boundsMin + params.boundsMax) * 0.5f;
  Vec2 span = params.boundsMax - params.boundsMin;
  // Braced initialisers run left to right, which fixes x as the first draw.
  city.downtownCenter = {mid.x + random.Range(-0.05f, 0.05f) * span.x,
                         Lerp(params.boundsMin.y, params.boundsMax.y, 0.45f) + random.Range(-0.05f, 0.05f) * span.y};
  StreetGrid grid = BuildStreetGrid(random, params, city.downtownCenter);
  BuildRoadNetwork(grid, params, random, city);
  BuildGround(grid, params, city);
  BuildBlocks(params, random, city);
  BuildFurniture(params, random, city);
  return city;
}

float StreetLength(const CityLayout& city) {
  float total = 0.0f;
  for (const Road& r : city.roads) {
    Vec2 s = r.carriageway.size();
    // A carriageway's long side follows its street's axis.
    total += city.streets[r.street].westEast ? s.x : s.y;
  }
  return total;
}

}  // namespace zn::content
