#pragma once
// Internal to engine/nav: the Detour objects behind NavMesh. Never include outside this folder
// (and its tests, which compare with Detour itself).
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "engine/nav/NavBuildInput.h"
#include "engine/nav/NavBuildSettings.h"

namespace zn {

/// Longest polygon corridor a query keeps, and the search-node budget of one query.
inline constexpr int kNavMaxPathPolys = 4096;
inline constexpr int kNavQueryNodes = 16384;
inline constexpr int kNavMaxCorners = 256;
/// Outline points a NavVolume may have; longer outlines are left out.
inline constexpr size_t kNavMaxVolumePoints = 64;

struct NavMeshImpl {
  NavMeshImpl();
  ~NavMeshImpl();

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  NavBuildSettings settings;
  /// Tile grid: origin (min corner) and counts; y range of the input.
  Vec3 origin{0.0f};
  int tilesX = 0, tilesZ = 0;
  float minY = 0.0f, maxY = 0.0f;
  int maxPolysPerTile = 0;
  /// HashNavSource of what the tiles were built from (0: unknown).
  uint64_t source = 0;

  /// The input kept for tile rebuilds, its per-triangle Recast area and the triangles and
  /// volumes touching each tile (with the border) — empty after a load.
  std::unique_ptr<NavBuildInput> input;
  std::vector<unsigned char> triAreas;
  std::vector<std::vector<int>> tileTris;
  std::vector<std::vector<int>> tileVolumes;

  /// Every polygon with its cumulative area, for uniform random points; rebuilt on demand
  /// after tiles change.
  std::vector<dtPolyRef> areaRefs;
  std::vector<float> areaSums;
  bool areaTableDirty = true;
  void BuildAreaTable();

  /// Scratch for queries (main thread).
  mutable std::vector<dtPolyRef> polys;
  mutable std::vector<float> straight;

  /// Frees the mesh and makes an empty one for a grid of tilesX × tilesZ. False when the
  /// grid cannot be addressed by 32-bit polygon references.
  bool InitGrid(Vec3 gridOrigin, int countX, int countZ);
  void Clear();
  /// Filter passing only polygons whose area bit is in mask.
  static dtQueryFilter Filter(int areaMask);
  /// The filter a path search from `start` to `end` runs with: `filter` itself up to 300 m
  /// apart (shortest paths), beyond that with every step cost scaled to 0.6 (see the .cpp).
  static dtQueryFilter SearchFilter(const dtQueryFilter& filter, const float* start,
                                    const float* end);
  /// Recast area per triangle and the triangle and volume lists per tile, from `input`.
  void IndexInput();
  /// Builds and installs one tile from the kept input. False when Recast failed.
  bool BuildAndAddTile(int tx, int tz);
  /// Installs tile data (taking ownership); replaces what was there. False when refused.
  bool AddTileData(int tx, int tz, unsigned char* data, int size);
};

/// Builds the Detour data of one tile (dtAlloc'ed, size in `size`), or nullptr when the tile
/// has no walkable surface or Recast failed (`error` set then). Thread-safe: reads only.
unsigned char* BuildNavTile(const NavMeshImpl& nav, int tx, int tz, int& size, const char*& error);

}  // namespace zn
