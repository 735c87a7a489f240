#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavBuildInput.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavQueryTypes.h"

namespace zn {

class Random;
struct NavMeshImpl;

/// A tiled navigation mesh and its queries. Built from NavBuildInput (tiles in parallel) or
/// loaded from a baked file. Queries and tile rebuilds: main thread only.
class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// Progress of a build, 0..1, called on the building thread (the caller's).
  using Progress = std::function<void(float)>;

  /// Builds every tile over the input's bounds with `threads` workers (≥ 1; the caller waits).
  /// Keeps a copy of the input for later tile rebuilds. False (and logged) when the input is
  /// empty or the grid is too large; tiles that fail are logged and left empty.
  bool Build(const NavBuildInput& input, const NavBuildSettings& settings, int threads = 2,
             const Progress& progress = {});
  /// Replaces the kept input and rebuilds the tiles touching the box [min, max] (world): use
  /// after static geometry changed there. False without a kept input.
  bool Rebuild(const NavBuildInput& input, Vec3 min, Vec3 max);
  /// Rebuilds one tile (grid x, z) from the kept input. False outside the grid or without input.
  bool RebuildTile(int tileX, int tileZ);

  /// Writes the baked mesh (tiles, settings and sourceHash, with a checksum), replacing the
  /// file only once it is complete. False on an I/O error.
  bool Save(const std::string& path) const;
  /// Replaces this mesh with a baked file. False (and logged, mesh left empty) for a missing,
  /// truncated or corrupt file. The loaded mesh has no input: tile rebuilds need Rebuild().
  bool Load(const std::string& path);
  /// As Load, from `size` bytes held in memory; `name` is what a log line calls them.
  bool LoadBytes(const void* data, size_t size, const std::string& name);
  /// What LoadBake found at a path.
  enum class BakeResult { Loaded, Missing, Unreadable, OtherSource };
  /// Loads the baked file at `path` only when its sourceHash is `source` (HashNavSource of
  /// `input` and the settings), keeping `input` for tile rebuilds. Otherwise the mesh is left
  /// empty: Missing (no file, nothing logged), Unreadable (truncated or corrupt, logged by
  /// Load) or OtherSource (baked from other geometry or settings; its tiles are not read).
  BakeResult LoadBake(const NavBuildInput& input, uint64_t source, const std::string& path);
  /// Loads the baked file at `path` when it was baked from this very input and settings
  /// (keeping the input for tile rebuilds); otherwise builds as Build() and bakes the result
  /// to `path` for next time (a write failure is logged, the mesh is kept). An empty path
  /// always builds. False only when the build fails.
  bool BuildOrLoad(const NavBuildInput& input, const NavBuildSettings& settings,
                   const std::string& path, int threads = 2, const Progress& progress = {});
  /// HashNavSource of the input and settings the tiles came from; 0 when unknown.
  uint64_t sourceHash() const;

  /// True once a build or load produced at least one tile.
  bool valid() const;
  const NavBuildSettings& settings() const;
  int tileCountX() const;
  int tileCountZ() const;
  /// Tiles holding polygons, and polygons over all tiles.
  int tileCount() const;
  int polygonCount() const;

  /// Nearest mesh point within `maxDistance` metres of `source` on an area in `areaMask`.
  /// False (hit cleared) when there is none.
  bool SamplePosition(Vec3 source, NavHit& hit, float maxDistance,
                      int areaMask = kNavAllAreas) const;
  /// Path from `from` to `to` (each snapped to the mesh within a few metres). Fills `path`
  /// and returns its status; corners beyond 256 are dropped (status Partial). The shortest
  /// path for ends up to 300 m apart; beyond, a near-shortest one found much faster (a few
  /// percent longer, at most 1.67 times).
  NavPathStatus CalculatePath(Vec3 from, Vec3 to, NavPath& path,
                              int areaMask = kNavAllAreas) const;
  /// A random mesh point (each polygon chosen by area) on an area in `areaMask`; false when
  /// the mesh has none.
  bool RandomPoint(Random& random, Vec3& point, int areaMask = kNavAllAreas) const;
  /// Every detail triangle of the mesh (for bounds, drawing, tests).
  void CalculateTriangulation(NavTriangulation& out) const;

  /// The Detour objects behind this mesh, for the crowd (engine/nav internals only).
  NavMeshImpl& impl() const { return *impl_; }

 private:
  std::unique_ptr<NavMeshImpl> impl_;
};

}  // namespace zn
