#pragma once
// Internal to engine/nav (and its tests and fuzzers): the baked navigation-mesh file. A header
// (magic, version, build settings, tile grid, tile count, source hash, FNV-1a checksum of the
// body) followed by each tile's record and Detour data. Native byte order.
#include <cstddef>
#include <cstdint>

#include "engine/nav/NavBuildSettings.h"

namespace zn::nav_bake {

inline constexpr char kMagic[4] = {'Z', 'N', 'N', 'V'};
inline constexpr uint32_t kVersion = 2;

struct FileHeader {
  char magic[4];
  uint32_t version;
  NavBuildSettings settings;
  float origin[3];
  int32_t tilesX, tilesZ;
  float minY, maxY;
  uint32_t tileCount;
  uint64_t source;
  uint64_t checksum;
};

/// Before each tile's data: its grid cell and byte count.
struct TileRecord {
  int32_t x, z, size;
};

/// The body's checksum.
inline uint64_t Fnv1a(const unsigned char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace zn::nav_bake
