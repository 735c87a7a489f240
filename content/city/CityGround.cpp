/*
 * Lays a city's flat ground pieces and boundary from its street grid, appending rectangles and
 * boxes to the layout's lists. Sidewalks follow the roads and meet corner squares at the
 * junctions; an arm without a road is closed by a kerb strip, and one with a road may get a
 * crosswalk. Lots, river, green belts and walls then take up the space out to the bounds. No
 * random numbers are drawn, so the result follows from the grid and parameters alone.
 */
#include <algorithm>

#include "content/city/CityBuildSteps.h"

namespace zn::content {
namespace {

/// The two sidewalks of every road, between the corner squares of its junctions.
void RoadSidewalks(const StreetGrid& g, std::vector<Sidewalk>& out) {
  auto add = [&](const Street& s, float from, float to) {
    float in = s.halfWidth, outer = s.halfWidth + s.sidewalkWidth;
    for (float side : {-1.0f, 1.0f}) {
      float a = s.coord + side * in, b = s.coord + side * outer;
      // On the negative side the outer edge is the smaller coordinate: coord 100, half width 8 and
      // sidewalk 3 give a = 92, b = 89. Sorting them keeps min below max.
      Vec2 lo = s.westEast ? Vec2(from, std::min(a, b)) : Vec2(std::min(a, b), from);
      Vec2 hi = s.westEast ? Vec2(to, std::max(a, b)) : Vec2(std::max(a, b), to);
      out.push_back({Rect{lo, hi}});
    }
  };
  for (int i = 0; i < g.nx(); ++i)
    for (int j = 0; j + 1 < g.nz(); ++j)
      if (g.North(i, j))
        add(g.xLines[i], StreetGrid::BlockEdge(g.zLines[j], true), StreetGrid::BlockEdge(g.zLines[j + 1], false));
  for (int j = 0; j < g.nz(); ++j)
    for (int i = 0; i + 1 < g.nx(); ++i)
      if (g.East(i, j))
        add(g.zLines[j], StreetGrid::BlockEdge(g.xLines[i], true), StreetGrid::BlockEdge(g.xLines[i + 1], false));
}

}  // namespace

void BuildGround(const StreetGrid& g, const CityParams& p, CityLayout& c) {
  int nx = g.nx(), nz = g.nz();
  RoadSidewalks(g, c.sidewalks);
  // Junction corners, the kerb across dropped streets, and the zebra crossings.
  for (int j = 0; j < nz; ++j) {
    for (int i = 0; i < nx; ++i) {
      // No road meets here, so corners and kerbs would only litter the inside of a block.
      if (g.Degree(i, j) == 0) continue;
      const Street& xs = g.xLines[i];
      const Street& zs = g.zLines[j];
      float hx = xs.halfWidth, hz = zs.halfWidth, ox = hx + xs.sidewalkWidth, oz = hz + zs.sidewalkWidth;
      float x = xs.coord, z = zs.coord;
      for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
          Vec2 a{x + sx * hx, z + sz * hz}, b{x + sx * ox, z + sz * oz};
          c.sidewalks.push_back({Rect{glm::min(a, b), glm::max(a, b)}});
        }
      // Zebras need at least three arms; a bend or a straight run through gets none.
      bool degree3 = g.Degree(i, j) >= 3;
      // East / west arms.
      for (float sx : {-1.0f, 1.0f}) {
        // A west arm is the left neighbour's east link, so at i = 0 this asks about index -1, and
        // East has to report no road there.
        bool present = sx > 0 ? g.East(i, j) : g.East(i - 1, j);
        Vec2 a{x + sx * hx, z - hz}, b{x + sx * ox, z + hz};
        if (!present) c.sidewalks.push_back({Rect{glm::min(a, b), glm::max(a, b)}});
        else if (degree3) {
          Vec2 ca{x + sx * hx, z - hz}, cb{x + sx * (hx + kCrosswalkWidth), z + hz};
          c.crosswalks.push_back({Rect{glm::min(ca, cb), glm::max(ca, cb)}, true});
        }
      }
      // North / south arms.
      for (float sz : {-1.0f, 1.0f}) {
        bool present = sz > 0 ? g.North(i, j) : g.North(i, j - 1);
        Vec2 a{x - hx, z + sz * hz}, b{x + hx, z + sz * oz};
        if (!present) c.sidewalks.push_back({Rect{glm::min(a, b), glm::max(a, b)}});
        else if (degree3) {
          Vec2 ca{x - hx, z + sz * hz}, cb{x + hx, z + sz * (hz + kCrosswalkWidth)};
          c.crosswalks.push_back({Rect{glm::min(ca, cb), glm::max(ca, cb)}, false});
        }
      }
    }
  }
  // Blocks.
  for (const StreetGrid::CellRange& b : g.blocks) {
    c.lots.push_back(Rect{{StreetGrid::BlockEdge(g.xLines[b.i0], true), StreetGrid::BlockEdge(g.zLines[b.j0], true)},
                          {StreetGrid::BlockEdge(g.xLines[b.i1 + 1], false),
                           StreetGrid::BlockEdge(g.zLines[b.j1 + 1], false)}});
  }
  // The river, wall to wall.
  float t = p.wallThickness;
  Rect inner{p.boundsMin + Vec2(t), p.boundsMax - Vec2(t)};
  float riverSouth = StreetGrid::BlockEdge(g.zLines[g.riverRow], true);
  float riverNorth = StreetGrid::BlockEdge(g.zLines[g.riverRow + 1], false);
  WaterArea river;
  river.area = Rect{{inner.min.x, riverSouth}, {inner.max.x, riverNorth}};
  c.water.push_back(river);
  // Green belts between the ring road and the walls.
  float west = StreetGrid::BlockEdge(g.xLines.front(), false), east = StreetGrid::BlockEdge(g.xLines.back(), true);
  float south = StreetGrid::BlockEdge(g.zLines.front(), false), north = StreetGrid::BlockEdge(g.zLines.back(), true);
  c.greenBelts.push_back(Rect{{west, inner.min.y}, {east, south}});
  c.greenBelts.push_back(Rect{{west, north}, {east, inner.max.y}});
  // The side belts run the full depth, corners included, and stop at the river banks. x0 is a
  // plain copy of inner.min.x on the first pass, so the exact comparison holds.
  for (float x0 : {inner.min.x, east}) {
    float x1 = x0 == inner.min.x ? west : inner.max.x;
    c.greenBelts.push_back(Rect{{x0, inner.min.y}, {x1, riverSouth}});
    c.greenBelts.push_back(Rect{{x0, riverNorth}, {x1, inner.max.y}});
  }
  // The walls stand on the edges of the bounds, from the river bed up.
  Vec2 lo = p.boundsMin, hi = p.boundsMax;
  // With a bed at -4 and a wall height of 6, h is 10 and cy is 1, so the box spans -4 to 6.
  float bed = river.bedHeight, h = p.wallHeight - bed, cy = (p.wallHeight + bed) * 0.5f;
  float w = hi.x - lo.x, d = hi.y - lo.y;
  c.walls.push_back({{lo.x + t * 0.5f, cy, (lo.y + hi.y) * 0.5f}, {t, h, d}});
  c.walls.push_back({{hi.x - t * 0.5f, cy, (lo.y + hi.y) * 0.5f}, {t, h, d}});
  // These two are shortened by a thickness at each end because the west and east walls already
  // fill the corners.
  c.walls.push_back({{(lo.x + hi.x) * 0.5f, cy, lo.y + t * 0.5f}, {w - 2 * t, h, t}});
  c.walls.push_back({{(lo.x + hi.x) * 0.5f, cy, hi.y - t * 0.5f}, {w - 2 * t, h, t}});
}

}  // namespace zn::content
