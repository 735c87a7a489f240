#include "content/city/StreetGrid.h"

#include <algorithm>
#include <cmath>

namespace zn::content {
namespace {

float Spacing(Random& r, const CityParams& p, float distance) {
  float t = SmoothStep(0.0f, 1.0f, distance / p.spacingFalloff);
  return Lerp(p.coreSpacing, p.edgeSpacing, t) * r.Range(0.85f, 1.2f);
}

/// Line positions from lo to hi (both included as ring roads), denser around centre.
std::vector<float> GridLines(Random& r, const CityParams& p, float lo, float hi, float centre) {
  std::vector<float> out{centre};
  for (float pos = centre;;) {
    pos += Spacing(r, p, pos - centre);
    if (pos > hi - 0.6f * Spacing(r, p, hi - centre)) break;
    out.push_back(pos);
  }
  for (float pos = centre;;) {
    pos -= Spacing(r, p, centre - pos);
    if (pos < lo + 0.6f * Spacing(r, p, centre - lo)) break;
    out.push_back(pos);
  }
  out.push_back(lo);
  out.push_back(hi);
  std::sort(out.begin(), out.end());
  return out;
}

/// Replaces the lines near `at` by two bank lines `width` apart; returns the lower one's index.
int InsertRiver(std::vector<float>& lines, float at, float width, float minGap) {
  float south = at - width * 0.5f, north = at + width * 0.5f;
  std::vector<float> kept;
  for (float z : lines)
    if (z < south - minGap || z > north + minGap) kept.push_back(z);
  kept.push_back(south);
  kept.push_back(north);
  std::sort(kept.begin(), kept.end());
  lines = kept;
  return static_cast<int>(std::find(lines.begin(), lines.end(), south) - lines.begin());
}

int IndexOfNearest(const std::vector<float>& lines, float v) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(lines.size()); ++i)
    if (std::fabs(lines[i] - v) < std::fabs(lines[best] - v)) best = i;
  return best;
}

}  // namespace

Street MakeStreet(bool westEast, float coord, bool avenue, bool ring, float laneWidth) {
  Street s;
  s.westEast = westEast;
  s.coord = coord;
  s.avenue = avenue || ring;
  s.laneWidth = laneWidth;
  s.lanesPerDirection = s.avenue ? 2 : 1;
  s.medianHalfWidth = s.avenue ? 1.0f : 0.5f;
  s.parkingWidth = s.avenue ? 0.0f : 2.5f;
  s.halfWidth = s.medianHalfWidth + laneWidth * s.lanesPerDirection + s.parkingWidth;
  s.sidewalkWidth = s.avenue && !ring ? 4.0f : 3.0f;
  return s;
}

StreetGrid BuildStreetGrid(Random& r, const CityParams& p, Vec2 downtown) {
  StreetGrid g;
  Vec2 lo = p.boundsMin + Vec2(p.ringInset), hi = p.boundsMax - Vec2(p.ringInset);
  std::vector<float> xs = GridLines(r, p, lo.x, hi.x, downtown.x);
  std::vector<float> zs = GridLines(r, p, lo.y, hi.y, downtown.y);
  // The river crosses the city west to east between downtown and the northern suburbs.
  float riverAt = Lerp(downtown.y, hi.y, 0.55f) + r.Range(-40.0f, 40.0f);
  g.riverRow = InsertRiver(zs, riverAt, p.riverSpacing, p.coreSpacing * 0.6f);

  int cx = IndexOfNearest(xs, downtown.x), cz = IndexOfNearest(zs, downtown.y);
  int nx = static_cast<int>(xs.size()), nz = static_cast<int>(zs.size());
  for (int i = 0; i < nx; ++i) {
    bool ring = i == 0 || i == nx - 1;
    g.xLines.push_back(MakeStreet(false, xs[i], std::abs(i - cx) % 3 == 0, ring, p.laneWidth));
  }
  for (int j = 0; j < nz; ++j) {
    bool ring = j == 0 || j == nz - 1;
    bool bank = j == g.riverRow || j == g.riverRow + 1;
    g.zLines.push_back(MakeStreet(true, zs[j], bank || std::abs(j - cz) % 3 == 0, ring, p.laneWidth));
  }
  g.northSeg.assign(nx * (nz - 1), 1);
  g.eastSeg.assign(nz * (nx - 1), 1);

  // Bridges: the ring roads and the avenues; every other crossing of the river is cut.
  for (int i = 0; i < nx; ++i)
    if (!g.xLines[i].avenue) g.northSeg[i * (nz - 1) + g.riverRow] = 0;

  // Merge pairs of blocks by dropping the side street between them, keeping every crossing
  // at three or more streets (so nothing dead-ends and the grid stays connected).
  int ncx = nx - 1, ncz = nz - 1;
  std::vector<int> blockOf(ncx * ncz, -1);
  auto cellFree = [&](int i, int j) {
    return i >= 0 && j >= 0 && i < ncx && j < ncz && j != g.riverRow && blockOf[j * ncx + i] < 0;
  };
  for (int j = 0; j < ncz; ++j) {
    for (int i = 0; i < ncx; ++i) {
      if (!cellFree(i, j)) continue;
      bool east = r.Value() < 0.5f;
      int ni = east ? i + 1 : i, nj = east ? j : j + 1;
      bool canMerge = cellFree(ni, nj) && r.Value() < p.mergeChance;
      if (canMerge) {
        // The dropped segment and its two end crossings.
        if (east) {
          canMerge = !g.xLines[i + 1].avenue && g.Degree(i + 1, j) == 4 && g.Degree(i + 1, j + 1) == 4;
        } else {
          canMerge = !g.zLines[j + 1].avenue && g.Degree(i, j + 1) == 4 && g.Degree(i + 1, j + 1) == 4;
        }
      }
      int id = static_cast<int>(g.blocks.size());
      if (canMerge) {
        if (east) g.northSeg[(i + 1) * (nz - 1) + j] = 0;
        else g.eastSeg[(j + 1) * (nx - 1) + i] = 0;
        g.blocks.push_back({i, j, ni, nj});
        blockOf[nj * ncx + ni] = id;
      } else {
        g.blocks.push_back({i, j, i, j});
      }
      blockOf[j * ncx + i] = id;
    }
  }
  return g;
}

}  // namespace zn::content
