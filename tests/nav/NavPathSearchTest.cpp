// Path searches over a grid of city blocks: ends up to 300 m apart get the shortest path,
// farther ones a near-shortest one, and a long search never gives up half way.
#include <gtest/gtest.h>

#include <DetourCommon.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"

namespace zn {
namespace {

// 13 × 13 blocks of 40 m with 12 m streets between them: 676 m across.
constexpr int kBlocks = 13;
constexpr float kBlock = 40.0f, kStreet = 12.0f;

NavBuildInput BlockGrid() {
  NavBuildInput in;
  const float pitch = kBlock + kStreet, half = kBlocks * pitch * 0.5f;
  in.AddGround(0.0f, 0.0f, 2.0f * half, 2.0f * half);
  for (int i = 0; i < kBlocks; ++i)
    for (int j = 0; j < kBlocks; ++j)
      in.AddBuilding({-half + (i + 0.5f) * pitch, 5.0f, -half + (j + 0.5f) * pitch},
                     {kBlock, 10.0f, kBlock});
  return in;
}

NavBuildSettings GridSettings() {
  NavBuildSettings s;
  s.cellSize = 0.5f;
  s.edgeMaxLength = 40.0f;
  s.detailSampleDistance = 3.0f;
  return s;
}

// Detour's exact search (shortest between the polygons' edge midpoints, so now and then a
// little longer once pulled straight than another corridor), as the reference; < 0 when
// incomplete.
float ShortestLength(const NavMesh& mesh, Vec3 from, Vec3 to) {
  const NavMeshImpl& m = mesh.impl();
  const dtQueryFilter filter = NavMeshImpl::Filter(kNavAllAreas);
  const float ext[3] = {2.0f, 4.0f, 2.0f};
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  m.query->findNearestPoly(&from.x, ext, &filter, &a, pa);
  m.query->findNearestPoly(&to.x, ext, &filter, &b, pb);
  std::vector<dtPolyRef> polys(kNavMaxPathPolys);
  int n = 0;
  const dtStatus st = m.query->findPath(a, b, pa, pb, &filter, polys.data(), &n, kNavMaxPathPolys);
  if (dtStatusFailed(st) || dtStatusDetail(st, DT_PARTIAL_RESULT)) return -1.0f;
  std::vector<float> corners(kNavMaxCorners * 3);
  int c = 0;
  m.query->findStraightPath(pa, pb, polys.data(), n, corners.data(), nullptr, nullptr, &c,
                            kNavMaxCorners);
  float length = 0.0f;
  for (int i = 1; i < c; ++i) length += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
  return length;
}

TEST(NavPathSearch, ShortestUpTo300MetresApartAndNearlySoBeyond) {
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(BlockGrid(), GridSettings(), 2));
  Random random(3);
  int nearPairs = 0, farPairs = 0;
  double farRatio = 0.0;
  for (int i = 0; i < 400; ++i) {
    Vec3 a, b;
    ASSERT_TRUE(mesh.RandomPoint(random, a));
    ASSERT_TRUE(mesh.RandomPoint(random, b));
    const float d = Distance(a, b);
    if (d > 290.0f && d < 310.0f) continue;  // either side of the line is fine
    NavPath path;
    ASSERT_EQ(mesh.CalculatePath(a, b, path), NavPathStatus::Complete);
    const float shortest = ShortestLength(mesh, a, b);
    ASSERT_GT(shortest, 0.0f);
    if (d < 300.0f) {
      EXPECT_NEAR(path.Length(), shortest, shortest * 1e-4f) << "from " << a.x << "," << a.z;
      ++nearPairs;
    } else {
      EXPECT_LT(path.Length(), shortest * 1.15f) << "from " << a.x << "," << a.z;
      EXPECT_GT(path.Length(), shortest * 0.85f) << "from " << a.x << "," << a.z;
      farRatio += path.Length() / shortest;
      ++farPairs;
    }
  }
  ASSERT_GT(nearPairs, 100);
  ASSERT_GT(farPairs, 50);
  EXPECT_LT(farRatio / farPairs, 1.04);
}

}  // namespace
}  // namespace zn
