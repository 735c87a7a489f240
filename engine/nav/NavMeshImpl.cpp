#include "engine/nav/NavMeshImpl.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <Recast.h>

#include <cmath>

namespace zn {

NavMeshImpl::NavMeshImpl() : polys(kNavMaxPathPolys), straight(kNavMaxCorners * 3) {}

NavMeshImpl::~NavMeshImpl() { Clear(); }

void NavMeshImpl::Clear() {
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  query = nullptr;
  mesh = nullptr;
  tilesX = tilesZ = 0;
  maxPolysPerTile = 0;
  source = 0;
}

bool NavMeshImpl::InitGrid(Vec3 gridOrigin, int countX, int countZ) {
  Clear();
  const unsigned cells = static_cast<unsigned>(countX) * static_cast<unsigned>(countZ);
  const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(cells > 1 ? cells : 1)));
  // A polygon reference holds tile and polygon bits in 22 bits (the rest is the salt); keep
  // at least 8 bits (256 polygons) per tile.
  if (countX <= 0 || countZ <= 0 || tileBits > 14) return false;
  const int polyBits = 22 - tileBits;
  origin = gridOrigin;
  tilesX = countX;
  tilesZ = countZ;
  maxPolysPerTile = 1 << polyBits;
  dtNavMeshParams p;
  p.orig[0] = origin.x;
  p.orig[1] = origin.y;
  p.orig[2] = origin.z;
  p.tileWidth = settings.tileSize();
  p.tileHeight = settings.tileSize();
  p.maxTiles = 1 << tileBits;
  p.maxPolys = maxPolysPerTile;
  mesh = dtAllocNavMesh();
  query = dtAllocNavMeshQuery();
  if (!mesh || !query || dtStatusFailed(mesh->init(&p)) ||
      dtStatusFailed(query->init(mesh, kNavQueryNodes))) {
    Clear();
    return false;
  }
  return true;
}

dtQueryFilter NavMeshImpl::Filter(int areaMask) {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  f.setExcludeFlags(0);
  return f;
}

// Across a city of blocks the straight-line estimate Detour's search steers by is far below
// the walking distance, so an exact search between ends a kilometre apart expands thousands
// of polygons, often more than its node budget (the path then comes back partial). Beyond
// kExactPathDistance every step costs kLongPathStepCost of its length instead: a search
// weighted 1/0.6 toward the end. Over random city-wide pairs it expands 13 times fewer
// polygons and never runs out of nodes; its paths are 2% longer on average, 9% at worst
// (1/0.6 times at most). Nearer ends, where a wrong way round a block would show, stay exact.
constexpr float kExactPathDistance = 300.0f;
constexpr float kLongPathStepCost = 0.6f;

dtQueryFilter NavMeshImpl::SearchFilter(const dtQueryFilter& filter, const float* start,
                                        const float* end) {
  dtQueryFilter search = filter;
  if (dtVdistSqr(start, end) > kExactPathDistance * kExactPathDistance)
    for (int a = 0; a <= kNavMaxArea; ++a)
      search.setAreaCost(a, filter.getAreaCost(a) * kLongPathStepCost);
  return search;
}

void NavMeshImpl::IndexInput() {
  const NavBuildInput& in = *input;
  const size_t n = in.triangleCount();
  triAreas.assign(n, RC_NULL_AREA);
  const size_t tiles = static_cast<size_t>(tilesX) * static_cast<size_t>(tilesZ);
  tileTris.assign(tiles, {});
  tileVolumes.assign(tiles, {});
  const float minUp = std::cos(settings.agentMaxSlope * kDeg2Rad);
  const float tw = settings.tileSize();
  const float border =
      (std::ceil(settings.agentRadius / settings.cellSize) + 3.0f) * settings.cellSize;
  // Every tile whose bordered square meets the XZ box [lo, hi] gets item i.
  auto spread = [&](std::vector<std::vector<int>>& lists, int i, float loX, float hiX, float loZ,
                    float hiZ) {
    const int x0 = ClampInt(static_cast<int>(std::floor((loX - border - origin.x) / tw)), 0, tilesX - 1);
    const int x1 = ClampInt(static_cast<int>(std::floor((hiX + border - origin.x) / tw)), 0, tilesX - 1);
    const int z0 = ClampInt(static_cast<int>(std::floor((loZ - border - origin.z) / tw)), 0, tilesZ - 1);
    const int z1 = ClampInt(static_cast<int>(std::floor((hiZ + border - origin.z) / tw)), 0, tilesZ - 1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) lists[static_cast<size_t>(z * tilesX + x)].push_back(i);
  };
  for (size_t t = 0; t < n; ++t) {
    const Vec3& a = in.vertices[in.indices[t * 3]];
    const Vec3& b = in.vertices[in.indices[t * 3 + 1]];
    const Vec3& c = in.vertices[in.indices[t * 3 + 2]];
    const uint8_t area = t < in.areas.size() ? in.areas[t] : kNavAreaWalkable;
    const Vec3 normal = SafeNormalize(glm::cross(b - a, c - a));
    const float top = std::fmax(a.y, std::fmax(b.y, c.y));
    if (area != kNavAreaNotWalkable && area <= kNavMaxArea && normal.y > minUp &&
        top <= in.maxWalkableY)
      triAreas[t] = static_cast<unsigned char>(area + 1);
    spread(tileTris, static_cast<int>(t), std::fmin(a.x, std::fmin(b.x, c.x)),
           std::fmax(a.x, std::fmax(b.x, c.x)), std::fmin(a.z, std::fmin(b.z, c.z)),
           std::fmax(a.z, std::fmax(b.z, c.z)));
  }
  for (size_t v = 0; v < in.volumes.size(); ++v) {
    const NavVolume& vol = in.volumes[v];
    // Recast marks at most this many outline points; fewer than three enclose nothing.
    if (vol.outline.size() < 3 || vol.outline.size() > kNavMaxVolumePoints) continue;
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& p : vol.outline) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    spread(tileVolumes, static_cast<int>(v), lo.x, hi.x, lo.y, hi.y);
  }
}

void NavMeshImpl::BuildAreaTable() {
  areaTableDirty = false;
  areaRefs.clear();
  areaSums.clear();
  if (!mesh) return;
  float sum = 0.0f;
  const dtNavMesh* nav = mesh;
  for (int i = 0; i < nav->getMaxTiles(); ++i) {
    const dtMeshTile* t = nav->getTile(i);
    if (!t || !t->header) continue;
    const dtPolyRef base = nav->getPolyRefBase(t);
    for (int p = 0; p < t->header->polyCount; ++p) {
      const dtPoly& poly = t->polys[p];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      float area = 0.0f;
      const float* v0 = &t->verts[poly.verts[0] * 3];
      for (int j = 2; j < poly.vertCount; ++j)
        area += dtTriArea2D(v0, &t->verts[poly.verts[j - 1] * 3], &t->verts[poly.verts[j] * 3]);
      sum += std::fabs(area);
      areaRefs.push_back(base | static_cast<dtPolyRef>(p));
      areaSums.push_back(sum);
    }
  }
}

bool NavMeshImpl::AddTileData(int tx, int tz, unsigned char* data, int size) {
  areaTableDirty = true;
  mesh->removeTile(mesh->getTileRefAt(tx, tz, 0), nullptr, nullptr);
  if (!data) return true;
  if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    return false;
  }
  return true;
}

bool NavMeshImpl::BuildAndAddTile(int tx, int tz) {
  int size = 0;
  const char* error = nullptr;
  unsigned char* data = BuildNavTile(*this, tx, tz, size, error);
  if (error) return false;
  return AddTileData(tx, tz, data, size);
}

}  // namespace zn
