// Recast pipeline for one tile: rasterise the tile's triangles (with a border so neighbouring
// tiles meet), filter, mark volumes, erode by the agent radius, regions, contours, polygons,
// detail mesh, Detour tile data.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>

#include "engine/nav/NavMeshImpl.h"

namespace zn {
namespace {

// Owns the Recast intermediates of one tile build.
struct TileScratch {
  // The destructor frees all five on every return from BuildNavTile, whichever step it stops at.
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcContourSet* cset = rcAllocContourSet();
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  ~TileScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

// Needs InitGrid and IndexInput to have run, as the per-tile lists are indexed unchecked.
// BuildAndAddTile looks at the error first; null data without one makes AddTileData just remove
// the old tile.
unsigned char* BuildNavTile(const NavMeshImpl& nav, int tx, int tz, int& size, const char*& error) {
  size = 0;
  error = nullptr;
  const NavBuildSettings& s = nav.settings;
  const NavBuildInput& in = *nav.input;
  const std::vector<int>& tris = nav.tileTris[static_cast<size_t>(tz * nav.tilesX + tx)];
  if (tris.empty()) return nullptr;

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Each rounding errs against the agent: height 2.0 over 0.3 gives 7 cells, climb 0.5 over 0.3
  // gives 1, radius 0.6 over 0.25 gives 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The setting is the side of a square in cells, so 8 means 64 cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSizeCells;
  // IndexInput widens tiles by this same radius plus 3 cells when it lists triangles. Change both
  // together, or the border would miss geometry.
  cfg.borderSize = cfg.walkableRadius + 3;
  // With 64 cells and a border of 6 the field is 76 cells wide.
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Recast 1.5.1 without detail sampling (a distance below 0.9) runs out of memory or crashes
  // even on a plain ground tile: sampling always stays on.
  cfg.detailSampleDist = s.cellSize * std::fmax(1.0f, s.detailSampleDistance);
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;

  const float tw = s.tileSize();
  // For origin 0, cells of 0.25, 64 of them per tile and a border of 6, tile 2 spans 32 to 48 and
  // is built from 30.5 to 49.5.
  cfg.bmin[0] = nav.origin.x + tx * tw - cfg.borderSize * cfg.cs;
  // All tiles share the input's full height range, so their heights are quantised from the same
  // base and agree at the seams.
  cfg.bmin[1] = nav.minY;
  cfg.bmin[2] = nav.origin.z + tz * tw - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = nav.origin.x + (tx + 1) * tw + cfg.borderSize * cfg.cs;
  cfg.bmax[1] = nav.maxY;
  cfg.bmax[2] = nav.origin.z + (tz + 1) * tw + cfg.borderSize * cfg.cs;

  // Recast's own log and timers are off; failures are told through the error text.
  rcContext ctx(false);
  TileScratch t;
  if (!rcCreateHeightfield(&ctx, *t.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                           cfg.ch)) {
    error = "heightfield";
    return nullptr;
  }
  // Triangles one by one: the kept input is shared by every worker and never copied.
  const float* verts = &in.vertices[0].x;
  for (int tri : tris) {
    const uint32_t* ix = &in.indices[static_cast<size_t>(tri) * 3];
    // Triangles with the null area are rasterised too: they carry no walkable surface but still
    // block the space they fill.
    if (!rcRasterizeTriangle(&ctx, verts + ix[0] * 3, verts + ix[1] * 3, verts + ix[2] * 3,
                             nav.triAreas[static_cast<size_t>(tri)], *t.solid,
                             cfg.walkableClimb)) {
      error = "rasterise";
      return nullptr;
    }
  }
  // This filter can make spans walkable again, so it runs before the two that take walkability
  // away.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *t.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *t.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *t.solid);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *t.solid, *t.chf)) {
    error = "compact heightfield";
    return nullptr;
  }
  // Volumes before erosion, so that agents keep their radius from building walls too.
  float poly[3 * kNavMaxVolumePoints];
  // IndexInput lists only outlines of 3 to 64 points, so the buffer cannot overflow. Where volumes
  // overlap the later one sets the area, except on cells already unwalkable, which Recast skips.
  for (int vi : nav.tileVolumes[static_cast<size_t>(tz * nav.tilesX + tx)]) {
    const NavVolume& v = in.volumes[static_cast<size_t>(vi)];
    for (size_t i = 0; i < v.outline.size(); ++i) {
      poly[i * 3] = v.outline[i].x;
      poly[i * 3 + 1] = v.minY;
      // The outline is flat, and its y is world z.
      poly[i * 3 + 2] = v.outline[i].y;
    }
    // Shifted by one as in IndexInput, because 0 is Recast's null area.
    const unsigned char area =
        v.area == kNavAreaNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(v.area + 1);
    rcMarkConvexPolyArea(&ctx, poly, static_cast<int>(v.outline.size()), v.minY, v.maxY, area,
                         *t.chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *t.chf)) {
    error = "erode";
    return nullptr;
  }
  // The monotone partition needs no distance field, so none is built.
  if (!rcBuildRegionsMonotone(&ctx, *t.chf, cfg.borderSize, cfg.minRegionArea,
                              cfg.mergeRegionArea)) {
    error = "regions";
    return nullptr;
  }
  if (!rcBuildContours(&ctx, *t.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *t.cset)) {
    error = "contours";
    return nullptr;
  }
  // Filtering and erosion may leave nothing to stand on. That is an empty tile, not an error.
  if (t.cset->nconts == 0) return nullptr;
  if (!rcBuildPolyMesh(&ctx, *t.cset, cfg.maxVertsPerPoly, *t.pmesh)) {
    error = "polygons";
    return nullptr;
  }
  if (!rcBuildPolyMeshDetail(&ctx, *t.pmesh, *t.chf, cfg.detailSampleDist,
                             cfg.detailSampleMaxError, *t.dmesh)) {
    error = "detail mesh";
    return nullptr;
  }
  if (t.pmesh->npolys == 0) return nullptr;
  // A higher index would not fit the polygon bits InitGrid reserved in a reference.
  if (t.pmesh->npolys > nav.maxPolysPerTile) {
    error = "too many polygons for the tile grid";
    return nullptr;
  }
  // Corners are 16-bit indices, and 0xffff marks an unused one.
  if (t.pmesh->nverts >= 0xffff) {
    error = "too many vertices";
    return nullptr;
  }
  // Recast area a+1 becomes Detour area a with flag bit a.
  for (int i = 0; i < t.pmesh->npolys; ++i) {
    // Recast area 4 becomes area 3 with flag 8, the bit that Filter's mask is tested against.
    const unsigned char a = t.pmesh->areas[i];
    const unsigned char area = a == RC_NULL_AREA ? 0 : static_cast<unsigned char>(a - 1);
    t.pmesh->areas[i] = area;
    t.pmesh->flags[i] = static_cast<unsigned short>(1u << area);
  }

  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof(p));
  p.verts = t.pmesh->verts;
  p.vertCount = t.pmesh->nverts;
  p.polys = t.pmesh->polys;
  p.polyAreas = t.pmesh->areas;
  p.polyFlags = t.pmesh->flags;
  p.polyCount = t.pmesh->npolys;
  p.nvp = t.pmesh->nvp;
  p.detailMeshes = t.dmesh->meshes;
  p.detailVerts = t.dmesh->verts;
  p.detailVertsCount = t.dmesh->nverts;
  p.detailTris = t.dmesh->tris;
  p.detailTriCount = t.dmesh->ntris;
  // World units here, not the cell counts held in the config.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  p.tileX = tx;
  p.tileY = tz;
  p.tileLayer = 0;
  // Recast has already trimmed the border off these bounds, and the vertices are relative to them,
  // so the config's wider bounds would shift the tile.
  std::memcpy(p.bmin, t.pmesh->bmin, sizeof(p.bmin));
  std::memcpy(p.bmax, t.pmesh->bmax, sizeof(p.bmax));
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    error = "tile data";
    return nullptr;
  }
  // The caller now owns the buffer. AddTileData passes it to the mesh, or frees it when refused.
  return data;
}

}  // namespace zn
