#include "content/city/CityNav.h"

#include <algorithm>

namespace zn::content {
namespace {

void Ground(NavBuildInput& in, const Rect& r, const Rect& region, float y) {
  Rect c{glm::max(r.min, region.min), glm::min(r.max, region.max)};
  if (c.min.x >= c.max.x || c.min.y >= c.max.y) return;
  Vec2 mid = c.center(), size = c.size();
  in.AddGround(mid.x, mid.y, size.x, size.y, y);
}

}  // namespace

NavBuildInput MakeCityNavInput(const CityLayout& c, const Rect& region) {
  NavBuildInput in;
  for (const Road& r : c.roads) Ground(in, r.carriageway, region, 0.0f);
  for (const Junction& j : c.junctions) Ground(in, j.box, region, 0.0f);
  for (const Sidewalk& s : c.sidewalks) Ground(in, s.rect, region, s.height);
  for (const Rect& lot : c.lots) Ground(in, lot, region, 0.15f);
  for (const Rect& belt : c.greenBelts) Ground(in, belt, region, 0.15f);
  for (const Building& b : c.buildings) {
    if (!b.footprint.Overlaps(region)) continue;
    Vec2 mid = b.footprint.center(), size = b.footprint.size();
    in.AddBuilding({mid.x, b.height * 0.5f, mid.y}, {size.x, b.height, size.y});
  }
  for (const WaterArea& w : c.water) {
    if (!w.area.Overlaps(region)) continue;
    Rect a{glm::max(w.area.min, region.min), glm::min(w.area.max, region.max)};
    Vec2 mid = a.center(), size = a.size();
    // The river is marked from its bed to just above the surface, so the bridges stay
    // walkable; a park pond up through the lawn drawn over it.
    float top = w.surfaceHeight > -1.0f ? 0.3f : w.surfaceHeight + 0.3f;
    in.MarkBox({mid.x, (w.bedHeight + top) * 0.5f, mid.y}, {size.x, top - w.bedHeight, size.y}, kIdentity,
               kNavAreaNotWalkable, 0.0f);
  }
  in.maxWalkableY = 1.0f;
  return in;
}

}  // namespace zn::content
