#pragma once
// The street grid before it becomes geometry: grid lines, which segments between crossings
// exist, and where the river runs. Internal to the city generator.
#include <cstdint>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/CityParams.h"
#include "engine/core/Random.h"

namespace zn::content {

struct StreetGrid {
  std::vector<Street> xLines;  // south–north streets (constant x), west to east
  std::vector<Street> zLines;  // west–east streets (constant z), south to north
  int riverRow = -1;           // cells between zLines[riverRow] and zLines[riverRow + 1] are water
  std::vector<uint8_t> northSeg;  // [i * (nz − 1) + j]: xLines[i] runs from row line j to j + 1
  std::vector<uint8_t> eastSeg;   // [j * (nx − 1) + i]: zLines[j] runs from column line i to i + 1
  /// Blocks as ranges of cells (inclusive); one or two cells each. Water cells are in none.
  struct CellRange {
    int i0, j0, i1, j1;
  };
  std::vector<CellRange> blocks;

  int nx() const { return static_cast<int>(xLines.size()); }
  int nz() const { return static_cast<int>(zLines.size()); }
  bool North(int i, int j) const {
    return i >= 0 && i < nx() && j >= 0 && j < nz() - 1 && northSeg[i * (nz() - 1) + j];
  }
  bool East(int i, int j) const {
    return j >= 0 && j < nz() && i >= 0 && i < nx() - 1 && eastSeg[j * (nx() - 1) + i];
  }
  /// Streets meeting at crossing (i, j): 0–4.
  int Degree(int i, int j) const {
    return North(i, j) + North(i, j - 1) + East(i, j) + East(i - 1, j);
  }
  /// Inner edge of the sidewalks of a grid line (block side), low or high side.
  static float BlockEdge(const Street& s, bool highSide) {
    float off = s.halfWidth + s.sidewalkWidth;
    return highSide ? s.coord + off : s.coord - off;
  }
};

/// Lays out the grid lines, drops some side-street segments to merge blocks and cuts the
/// river row with its bridges. Every crossing keeps at least two streets; the grid stays
/// connected.
StreetGrid BuildStreetGrid(Random& random, const CityParams& params, Vec2 downtown);

/// A street's cross-section for its kind.
Street MakeStreet(bool westEast, float coord, bool avenue, bool ring, float laneWidth);

}  // namespace zn::content
