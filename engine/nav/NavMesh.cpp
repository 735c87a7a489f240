/*
 * Answers read-only questions about a tiled Detour mesh: the nearest point, a cornered path, a
 * random point, tile and polygon counts, and a triangle dump. Point and path queries snap world
 * positions to a polygon through an area-mask filter, then work on Detour polygon references.
 * Although declared const, these methods write to buffers held by the implementation object, such
 * as the polygon list that path searches fill and the lazily built area table. NavCrowd::PlanLeg
 * fills the same polygon list, so a result must be consumed before the next search.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/nav/NavMeshImpl.h"

namespace zn {
namespace {

// How far CalculatePath looks for the mesh around its ends (half extents, metres).
const float kPathSnap[3] = {2.0f, 4.0f, 2.0f};

Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

// findRandomPoint takes a plain function: the generator of the current call.
thread_local Random* tRandom = nullptr;
// Detour expects values in [0, 1), so an exact 1 becomes the largest float below it. tRandom must
// be set before the call, as it is dereferenced unchecked.
float NextRandom() {
  const float v = tRandom->Value();
  return v < 1.0f ? v : 0.99999994f;
}

}  // namespace

// Zero or one corner gives 0. Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
float NavPath::Length() const {
  float sum = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) sum += Distance(corners[i - 1], corners[i]);
  return sum;
}

NavMesh::NavMesh() : impl_(std::make_unique<NavMeshImpl>()) {}
// Defined here because unique_ptr needs the complete NavMeshImpl to destroy it, and the header
// only forward-declares that type.
NavMesh::~NavMesh() = default;

bool NavMesh::valid() const { return tileCount() > 0; }
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::tileCountX() const { return impl_->tilesX; }
int NavMesh::tileCountZ() const { return impl_->tilesZ; }
uint64_t NavMesh::sourceHash() const { return impl_->source; }

int NavMesh::tileCount() const {
  const dtNavMesh* mesh = impl_->mesh;
  if (!mesh) return 0;
  int n = 0;
  // getMaxTiles is the slot capacity, not the number in use; a slot without a header holds no
  // tile.
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    if (t && t->header) ++n;
  }
  return n;
}

int NavMesh::polygonCount() const {
  const dtNavMesh* mesh = impl_->mesh;
  if (!mesh) return 0;
  int n = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

bool NavMesh::SamplePosition(Vec3 source, NavHit& hit, float maxDistance, int areaMask) const {
  hit = NavHit{};
  const NavMeshImpl& m = *impl_;
  // The negated comparison also turns away a NaN distance.
  if (!m.query || !(maxDistance > 0.0f) || !IsFinite(source)) return false;
  const dtQueryFilter filter = NavMeshImpl::Filter(areaMask);
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(m.query->findNearestPoly(&source.x, ext, &filter, &ref, nearest)) || !ref)
    return false;
  const Vec3 p = ToVec(nearest);
  const float d = Distance(p, source);
  // The search volume is a box, so its corners lie beyond the radius: with maxDistance 2, a point
  // offset by 1.5 on each axis is about 2.6 away and is refused.
  if (d > maxDistance) return false;
  unsigned char area = 0;
  m.mesh->getPolyArea(ref, &area);
  hit.hit = true;
  hit.position = p;
  hit.distance = d;
  hit.area = area;
  return true;
}

NavPathStatus NavMesh::CalculatePath(Vec3 from, Vec3 to, NavPath& path, int areaMask) const {
  path.Clear();
  const NavMeshImpl& m = *impl_;
  if (!m.query || !IsFinite(from) || !IsFinite(to)) return path.status;
  const dtQueryFilter filter = NavMeshImpl::Filter(areaMask);
  dtPolyRef startRef = 0, endRef = 0;
  float startPt[3], endPt[3];
  m.query->findNearestPoly(&from.x, kPathSnap, &filter, &startRef, startPt);
  m.query->findNearestPoly(&to.x, kPathSnap, &filter, &endRef, endPt);
  if (!startRef || !endRef) return path.status;
  // Only the search uses this filter; snapping the ends keeps the plain one.
  const dtQueryFilter search = NavMeshImpl::SearchFilter(filter, startPt, endPt);
  int n = 0;
  const dtStatus st = m.query->findPath(startRef, endRef, startPt, endPt, &search, m.polys.data(),
                                        &n, kNavMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return path.status;
  bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || m.polys[static_cast<size_t>(n - 1)] != endRef;
  // The last polygon reached is not the target's, so the end moves onto it; otherwise the corners
  // would aim at a point outside the polygon list.
  if (partial) {
    float clamped[3];
    if (dtStatusSucceed(m.query->closestPointOnPoly(m.polys[static_cast<size_t>(n - 1)], endPt,
                                                     clamped, nullptr)))
      dtVcopy(endPt, clamped);
  }
  int corners = 0;
  const dtStatus ss = m.query->findStraightPath(startPt, endPt, m.polys.data(), n,
                                                m.straight.data(), nullptr, nullptr, &corners,
                                                kNavMaxCorners);
  if (dtStatusFailed(ss) || corners == 0) return path.status;
  if (dtStatusDetail(ss, DT_BUFFER_TOO_SMALL)) partial = true;
  path.corners.reserve(static_cast<size_t>(corners));
  for (int i = 0; i < corners; ++i) path.corners.push_back(ToVec(&m.straight[static_cast<size_t>(i) * 3]));
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return path.status;
}

bool NavMesh::RandomPoint(Random& random, Vec3& point, int areaMask) const {
  NavMeshImpl& m = *impl_;
  if (!m.mesh) return false;
  if (m.areaTableDirty) m.BuildAreaTable();
  // Tested in this order because back() on an empty table is undefined.
  if (m.areaSums.empty() || !(m.areaSums.back() > 0.0f)) return false;
  // A polygon by area over the whole mesh (uniform per square metre), then a point in it;
  // a polygon outside the mask is drawn again.
  const dtQueryFilter filter = NavMeshImpl::Filter(areaMask);
  // A mask passing 1% of the area still misses all 64 draws about half the time, hence the
  // fallback after the loop.
  for (int attempt = 0; attempt < 64; ++attempt) {
    const float pick = random.Value() * m.areaSums.back();
    // The sums are cumulative: with 2, 5, 9 a pick of 4 lands on index 1, whose share is 3 of 9.
    // The clamp below covers a search that runs off the end.
    const size_t i = static_cast<size_t>(
        std::lower_bound(m.areaSums.begin(), m.areaSums.end(), pick) - m.areaSums.begin());
    const dtPolyRef ref = m.areaRefs[std::min(i, m.areaRefs.size() - 1)];
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(m.mesh->getTileAndPolyByRef(ref, &tile, &poly)) ||
        !(poly->flags & filter.getIncludeFlags()))
      continue;
    float verts[3 * DT_VERTS_PER_POLYGON];
    float areas[DT_VERTS_PER_POLYGON];
    for (int j = 0; j < poly->vertCount; ++j) dtVcopy(&verts[j * 3], &tile->verts[poly->verts[j] * 3]);
    const float s = random.Value(), t = random.Value();
    float p[3];
    dtRandomPointInConvexPoly(verts, poly->vertCount, areas, s, t, p);
    // The drawn point lies on the coarse polygon; the detail surface gives the real height, and if
    // that lookup fails the coarse height stays.
    float h = p[1];
    if (dtStatusSucceed(m.query->getPolyHeight(ref, p, &h))) p[1] = h;
    point = ToVec(p);
    return true;
  }
  // The mask passes little of the mesh: Detour's own draw (by tile, then area).
  dtPolyRef ref = 0;
  float p[3];
  tRandom = &random;
  const dtStatus st = m.query->findRandomPoint(&filter, NextRandom, &ref, p);
  tRandom = nullptr;
  if (dtStatusFailed(st) || !ref) return false;
  point = ToVec(p);
  return true;
}

void NavMesh::CalculateTriangulation(NavTriangulation& out) const {
  out = NavTriangulation{};
  const dtNavMesh* mesh = impl_->mesh;
  if (!mesh) return;
  for (int ti = 0; ti < mesh->getMaxTiles(); ++ti) {
    const dtMeshTile* tile = mesh->getTile(ti);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      // Off-mesh links have no surface and no detail mesh entry, so they must be skipped before
      // detailMeshes is indexed.
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& pd = tile->detailMeshes[i];
      for (int j = 0; j < pd.triCount; ++j) {
        const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
        for (int k = 0; k < 3; ++k) {
          // Detail indices below vertCount name the polygon's own corners, the rest its extra
          // detail vertices: with 5 corners, index 6 reads detail vertex vertBase + 1.
          const float* v = t[k] < poly.vertCount
                               ? &tile->verts[poly.verts[t[k]] * 3]
                               : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
          // Vertices are not shared between triangles, so the indices simply run 0, 1, 2 and on,
          // with one area entry per three of them.
          out.indices.push_back(static_cast<uint32_t>(out.vertices.size()));
          out.vertices.push_back(ToVec(v));
        }
        out.areas.push_back(poly.getArea());
      }
    }
  }
}

}  // namespace zn
