/*
 * Checks the raw bytes of one Detour tile before the mesh follows the counts and indices in them.
 * CheckNavTileData tests the header, works out where each array starts and, once they all fit the
 * data, points a TileView into the caller's buffer. Four helpers then go through polygons, detail
 * triangles, bounding tree and off-mesh links. The order matters, since each stage reads only
 * through what earlier ones have bounded. The result is null when every check passes, otherwise a
 * fixed text for the first that failed.
 */
#include "engine/nav/NavTileCheck.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zn {
namespace {

// Must round as TileDataSize does in the file reader: 13 becomes 16.
int64_t Align4(int64_t x) { return (x + 3) & ~int64_t{3}; }

// Far beyond any map (a million metres) but small enough that squared distances between
// such points stay finite: Detour's nearest-point searches assume they do.
constexpr float kMaxCoordinate = 1.0e6f;

// The comparison is negated so that NaN, which fails every comparison, is refused along with
// infinities.
bool Finite(const float* v, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (!(std::fabs(v[i]) <= kMaxCoordinate)) return false;
  return true;
}

// The tile's arrays, found as addTile finds them.
struct TileView {
  // Links have no pointer here: addTile builds them itself, so their stored contents do not
  // matter.
  const dtMeshHeader* h;
  const float* verts;
  const dtPoly* polys;
  const dtPolyDetail* detail;
  const float* detailVerts;
  const unsigned char* detailTris;
  const dtBVNode* bv;
  const dtOffMeshConnection* offMesh;
};

// Ground polygons come first and off-mesh ones from offMeshBase on, so the index alone decides
// which type is expected.
const char* CheckPolys(const TileView& t) {
  const dtMeshHeader& h = *t.h;
  for (int p = 0; p < h.polyCount; ++p) {
    const dtPoly& poly = t.polys[p];
    const bool offMesh = p >= h.offMeshBase;
    const unsigned char type = poly.getType();
    if (offMesh ? type != DT_POLYTYPE_OFFMESH_CONNECTION : type != DT_POLYTYPE_GROUND)
      return "polygon of the wrong type";
    // An off-mesh polygon is just its two ends. The upper limit also keeps the corner loop inside
    // the fixed arrays of dtPoly.
    if (offMesh ? poly.vertCount != 2 : (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON))
      return "polygon corner count out of range";
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return "polygon corner index out of range";
      // An inner neighbour is stored as its index plus one, 0 meaning none: with 10 polygons, 10
      // is valid and names polygon 9. With the DT_EXT_LINK bit set the rest is a tile side, so
      // 0x8004 is side 4.
      const unsigned short n = poly.neis[j];
      if (n & DT_EXT_LINK) {
        if ((n & ~DT_EXT_LINK) > 7) return "polygon border side out of range";
      } else if (n > h.polyCount) {
        return "polygon neighbour index out of range";
      }
    }
  }
  return nullptr;
}

// A detail triangle's flags: two bits per edge, DT_DETAIL_EDGE_BOUNDARY marking the polygon's
// outline.
constexpr unsigned char kAnyBorderEdge =
    DT_DETAIL_EDGE_BOUNDARY | (DT_DETAIL_EDGE_BOUNDARY << 2) | (DT_DETAIL_EDGE_BOUNDARY << 4);

const char* CheckDetail(const TileView& t) {
  const dtMeshHeader& h = *t.h;
  // Every ground polygon has its detail mesh (point heights are read from it).
  if (h.detailMeshCount < h.offMeshBase) return "fewer detail meshes than polygons";
  for (int p = 0; p < h.offMeshBase; ++p) {
    const dtPolyDetail& d = t.detail[p];
    // Added in 64 bits, as a base near the 32-bit limit would wrap to a small, passing sum.
    if (int64_t{d.vertBase} + d.vertCount > h.detailVertCount) return "detail corner range out of range";
    if (int64_t{d.triBase} + d.triCount > h.detailTriCount) return "detail triangle range out of range";
    // Heights and nearest points come from these triangles: a polygon needs one, and each
    // needs three different corners (else no edge of it is ever looked at).
    if (d.triCount < 1) return "polygon without detail triangles";
    // Indices below the polygon's corner count mean its own corners, later ones the added detail
    // corners. With 4 and 2 of them, index 5 is the second detail corner and 6 is refused.
    const int corners = t.polys[p].vertCount + d.vertCount;
    bool border = false;
    for (int k = 0; k < d.triCount; ++k) {
      // Four bytes per triangle: three corner indices, then the edge flags.
      const unsigned char* tri = &t.detailTris[(int64_t{d.triBase} + k) * 4];
      if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners)
        return "detail triangle index out of range";
      if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) return "degenerate detail triangle";
      // The mask is 1 | 4 | 16 = 21, one bit per edge. A single marked edge in any of the
      // triangles is enough.
      border = border || (tri[3] & kAnyBorderEdge) != 0;
    }
    // The nearest point to a position outside the polygon is looked for on these edges only.
    if (!border) return "polygon without a detail border edge";
  }
  return nullptr;
}

// A leaf holds a polygon index; an inner node holds the negated number of nodes to skip when its
// box is missed.
const char* CheckTree(const TileView& t) {
  const dtMeshHeader& h = *t.h;
  for (int n = 0; n < h.bvNodeCount; ++n) {
    const dtBVNode& node = t.bv[n];
    // INT32_MIN is ruled out before negating, which would overflow. A skip may land just past the
    // end: of 7 nodes, node 2 may hold -5 but not -6. As skips are at least 1, a walk always moves
    // forward.
    if (node.i >= 0) {
      if (node.i >= h.polyCount) return "bounding tree polygon index out of range";
    } else if (node.i == INT32_MIN || n + int64_t{-node.i} > h.bvNodeCount) {
      return "bounding tree skip out of range";
    }
  }
  return nullptr;
}

const char* CheckOffMesh(const TileView& t) {
  const dtMeshHeader& h = *t.h;
  // One link per off-mesh polygon, so none may be missing or left over.
  if (h.offMeshConCount != h.polyCount - h.offMeshBase) return "off-mesh link count mismatch";
  for (int c = 0; c < h.offMeshConCount; ++c) {
    const dtOffMeshConnection& con = t.offMesh[c];
    if (con.poly < h.offMeshBase || con.poly >= h.polyCount) return "off-mesh link polygon out of range";
    // The six floats are the link's two end points.
    if (!Finite(con.pos, 6) || !(con.rad >= 0.0f && con.rad <= kMaxCoordinate)) return "off-mesh link out of range";
  }
  return nullptr;
}

}  // namespace

const char* CheckNavTileData(const unsigned char* data, int size) {
  if (!data || size < static_cast<int>(sizeof(dtMeshHeader))) return "tile too short";
  const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
  if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) return "not a tile";
  // Negative counts must go before the sizes are summed, or one could cancel out another array's
  // excess.
  if (h->polyCount < 0 || h->vertCount < 0 || h->maxLinkCount < 0 || h->detailMeshCount < 0 ||
      h->detailVertCount < 0 || h->detailTriCount < 0 || h->bvNodeCount < 0 || h->offMeshConCount < 0)
    return "negative count";
  // Equal to polyCount means the tile has no off-mesh polygons.
  if (h->offMeshBase < 0 || h->offMeshBase > h->polyCount) return "off-mesh base out of range";
  // The order is the layout itself, and the offsets used for the view below depend on it.
  const int64_t sizes[] = {
      Align4(sizeof(dtMeshHeader)),
      Align4(int64_t{12} * h->vertCount),
      Align4(int64_t{sizeof(dtPoly)} * h->polyCount),
      Align4(int64_t{sizeof(dtLink)} * h->maxLinkCount),
      Align4(int64_t{sizeof(dtPolyDetail)} * h->detailMeshCount),
      Align4(int64_t{12} * h->detailVertCount),
      Align4(int64_t{4} * h->detailTriCount),
      Align4(int64_t{sizeof(dtBVNode)} * h->bvNodeCount),
      Align4(int64_t{sizeof(dtOffMeshConnection)} * h->offMeshConCount),
  };
  int64_t offsets[9];
  int64_t total = 0;
  for (int i = 0; i < 9; ++i) {
    // Each array starts where the previous one ends: after a 100-byte header, 10 vertices take 120
    // bytes and the polygons start at 220.
    offsets[i] = total;
    total += sizes[i];
  }
  // Spare bytes at the end are accepted, as in ParseBake.
  if (total > size) return "tile arrays larger than its data";
  const float header[] = {h->walkableHeight, h->walkableRadius, h->walkableClimb};
  if (!Finite(header, 3) || !std::isfinite(h->bvQuantFactor) || !Finite(h->bmin, 3) || !Finite(h->bmax, 3))
    return "tile header out of range";
  // A flat axis, with equal bounds, passes. The scale matters only with a tree: 16 metres at a
  // factor of 4 quantise to 64, far below the limit.
  for (int a = 0; a < 3; ++a) {
    if (h->bmin[a] > h->bmax[a]) return "tile bounds inverted";
    // Query boxes are quantised to 16 bits over the tile's bounds.
    if (h->bvNodeCount > 0 && !(h->bvQuantFactor > 0.0f &&
                                static_cast<double>(h->bvQuantFactor) * (h->bmax[a] - h->bmin[a]) < 65535.0))
      return "bounding tree scale out of range";
  }
  // These casts need an aligned buffer, which is why ParseBake passes its own allocated copy.
  const TileView t{h,
                   reinterpret_cast<const float*>(data + offsets[1]),
                   reinterpret_cast<const dtPoly*>(data + offsets[2]),
                   reinterpret_cast<const dtPolyDetail*>(data + offsets[4]),
                   reinterpret_cast<const float*>(data + offsets[5]),
                   data + offsets[6],
                   reinterpret_cast<const dtBVNode*>(data + offsets[7]),
                   reinterpret_cast<const dtOffMeshConnection*>(data + offsets[8])};
  if (!Finite(t.verts, int64_t{3} * h->vertCount) || !Finite(t.detailVerts, int64_t{3} * h->detailVertCount))
    return "corner out of range";
  if (const char* why = CheckPolys(t)) return why;
  if (const char* why = CheckDetail(t)) return why;
  if (const char* why = CheckTree(t)) return why;
  return CheckOffMesh(t);
}

}  // namespace zn
