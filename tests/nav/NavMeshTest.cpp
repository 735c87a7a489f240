/*
 * Bakes navigation meshes from the small test world and checks paths, point queries,
 * triangulation, files and tile rebuilds against numbers worked out from that world's dimensions.
 * The fixture tests share one mesh, built once for the suite, and just query or save it, so their
 * order doesn't matter. The build tests make their own meshes because they change the input, the
 * settings, the thread count or the baked file. Files go to the temp directory under names holding
 * the process id, so test processes running side by side don't overwrite each other's.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "tests/nav/NavTestWorld.h"

namespace zn {
namespace {

using namespace navtest;

// The mesh is static because baking is the slow part: the suite hooks build it before the first
// test and delete it after the last. A test that rebuilt or loaded into it would change what later
// tests see.
class NavMeshTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mesh_ = new NavMesh();
    ASSERT_TRUE(mesh_->Build(TestInput(), TestSettings(), 2));
  }
  static void TearDownTestSuite() {
    delete mesh_;
    mesh_ = nullptr;
  }
  static NavMesh* mesh_;
};
NavMesh* NavMeshTest::mesh_ = nullptr;

TEST_F(NavMeshTest, BuildsEveryTileOfTheGrid) {
  // The 60 m ground over 38.4 m tiles gives 1.56, which rounds up to 2 tiles each way.
  EXPECT_EQ(mesh_->tileCountX(), 2);
  EXPECT_EQ(mesh_->tileCountZ(), 2);
  EXPECT_EQ(mesh_->tileCount(), 4);
  EXPECT_GT(mesh_->polygonCount(), 4);
}

TEST_F(NavMeshTest, PathGoesAroundTheBuildingNotThroughIt) {
  NavPath path;
  ASSERT_EQ(mesh_->CalculatePath({-15, 0, 0}, {15, 0, 0}, path), NavPathStatus::Complete);
  // Two corners would be just start and end, which is the straight line through the building.
  ASSERT_GE(path.corners.size(), 3u);  // it has to turn
  for (size_t i = 1; i < path.corners.size(); ++i)
    EXPECT_FALSE(SegmentCrossesSquare(path.corners[i - 1], path.corners[i], Vec3(0.0f),
                                      kHalfBuilding))
        << "segment " << i;
  // The straight line is 30 m. Turning at the bare wall corners (-5, 5) and (5, 5) gives 11.18 +
  // 10 + 11.18 = 32.4 m, and the agent radius adds a little, so 31 to 40 accepts a tight detour
  // and rejects a shortcut or a long wander.
  EXPECT_GT(path.Length(), 31.0f);
  EXPECT_LT(path.Length(), 40.0f);
  EXPECT_NEAR(path.corners.back().x, 15.0f, 0.1f);
}

// Each case checks that the returned status and the one stored in the path agree, and that an
// invalid path has no corners while a complete one has some. The ground ends at 30 m, so 500 is
// far beyond it.
TEST_F(NavMeshTest, PathStatusTable) {
  struct Case {
    Vec3 from, to;
    NavPathStatus status;
  } cases[] = {
      {{-20, 0, -20}, {-20, 0, 20}, NavPathStatus::Complete},
      {{-20, 0, -20}, {500, 0, 500}, NavPathStatus::Invalid},  // end far off the mesh
      {{500, 0, 500}, {0, 0, -20}, NavPathStatus::Invalid},    // start far off the mesh
  };
  for (const Case& c : cases) {
    NavPath path;
    EXPECT_EQ(mesh_->CalculatePath(c.from, c.to, path), c.status);
    EXPECT_EQ(path.status, c.status);
    EXPECT_EQ(path.corners.empty(), c.status == NavPathStatus::Invalid);
  }
}

TEST_F(NavMeshTest, NearestPointInsideTheBuildingIsOutsideIt) {
  NavHit hit;
  // The walls at x = 5 and z = 5 are 4 m and 4.5 m away, so the nearest free ground lies past the
  // +x wall and well within the 10 m reach.
  ASSERT_TRUE(mesh_->SamplePosition({1.0f, 1.0f, 0.5f}, hit, 10.0f));
  EXPECT_FALSE(InBuilding(hit.position));
  // Only the agent radius (plus a voxel) from the nearest wall, the +x one.
  EXPECT_GT(hit.position.x, kHalfBuilding);
  EXPECT_LT(hit.position.x, kHalfBuilding + 1.0f);
  EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
  // The distance is measured in three dimensions from the point asked for, so its 1 m height
  // counts too.
  EXPECT_NEAR(hit.distance, Distance(hit.position, {1.0f, 1.0f, 0.5f}), 1e-4f);
  // Too short a reach finds nothing.
  EXPECT_FALSE(mesh_->SamplePosition({0.0f, 1.0f, 0.0f}, hit, 4.0f));
  // The hit still held the earlier success, so a failed query has to clear the flag itself. From
  // the centre each wall is 5 m away, beyond the reach of 4.
  EXPECT_FALSE(hit.hit);
}

TEST_F(NavMeshTest, AreaMaskExcludesAreasNotInIt) {
  NavHit hit;
  EXPECT_TRUE(mesh_->SamplePosition({-20, 0, -20}, hit, 2.0f, kNavWalkableMask));
  EXPECT_EQ(hit.area, kNavAreaWalkable);
  // The mask has one bit per area. The same point with the same reach fails here, so the mask
  // alone makes the difference.
  EXPECT_FALSE(mesh_->SamplePosition({-20, 0, -20}, hit, 2.0f, 1 << kNavAreaJump));
}

TEST_F(NavMeshTest, RandomPointsNeverOnTheRoofOrInTheWater) {
  Random random(7);
  int west = 0;
  for (int i = 0; i < 2000; ++i) {
    Vec3 p;
    ASSERT_TRUE(mesh_->RandomPoint(random, p, kNavWalkableMask));
    EXPECT_LT(p.y, 0.5f) << "on a roof at " << p.x << "," << p.z;
    EXPECT_FALSE(InBuilding(p));
    EXPECT_FALSE(InsideSquare(p, kPondCentre, kHalfPond)) << p.x << "," << p.z;
    EXPECT_LE(std::fabs(p.x), kHalfGround);
    west += p.x < 0.0f ? 1 : 0;
  }
  // Uniform per square metre: the west half holds 51% of the walkable area.
  EXPECT_GT(west, 930);
  EXPECT_LT(west, 1100);
}

TEST_F(NavMeshTest, TriangulationBoundsMatchTheMesh) {
  NavTriangulation tri;
  mesh_->CalculateTriangulation(tri);
  ASSERT_FALSE(tri.vertices.empty());
  ASSERT_EQ(tri.indices.size(), tri.areas.size() * 3);
  Vec3 lo(1e30f), hi(-1e30f);
  for (const Vec3& v : tri.vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  // The ground less the agent radius kept from its edges, at ground height.
  const float inner = kHalfGround - TestSettings().agentRadius;
  // The minimums are negated so that all four sides read as positive distances from the centre and
  // share one pair of bounds.
  for (float e : {-lo.x, -lo.z, hi.x, hi.z}) {
    EXPECT_LE(e, kHalfGround);
    EXPECT_GE(e, inner - 0.4f);
  }
  EXPECT_NEAR(lo.y, 0.0f, 0.3f);
  // The upper bound also shows that no roof polygon, at 8 m, got into the mesh.
  EXPECT_NEAR(hi.y, 0.0f, 0.3f);
  // Area: the ground less building and pond, each grown by the radius (rounding aside).
  double area = 0.0;
  for (size_t t = 0; t < tri.areas.size(); ++t) {
    const Vec3 a = tri.vertices[tri.indices[t * 3]], b = tri.vertices[tri.indices[t * 3 + 1]],
               c = tri.vertices[tri.indices[t * 3 + 2]];
    // Half the length of the cross product of two edges is the triangle's area, whichever way it
    // is wound.
    area += 0.5 * glm::length(glm::cross(b - a, c - a));
  }
  const float r = TestSettings().agentRadius;
  // A radius of 0.5 m, for example, would give 59² - 11² - 7² = 3311 square metres, with 3%
  // allowing about 99 either way.
  const double expected = (2 * inner) * (2 * inner) - std::pow(2 * (kHalfBuilding + r), 2) -
                          std::pow(2 * (kHalfPond + r), 2);
  EXPECT_NEAR(area, expected, expected * 0.03);
}

TEST_F(NavMeshTest, SavedMeshLoadsBackAndBadFilesAreRefused) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zn_nav_" + std::to_string(::getpid()) + ".bin"))
          .string();
  ASSERT_TRUE(mesh_->Save(path));
  NavMesh loaded;
  ASSERT_TRUE(loaded.Load(path));
  EXPECT_EQ(loaded.polygonCount(), mesh_->polygonCount());
  NavPath a, b;
  mesh_->CalculatePath({-15, 0, 0}, {15, 0, 0}, a);
  loaded.CalculatePath({-15, 0, 0}, {15, 0, 0}, b);
  EXPECT_EQ(b.status, NavPathStatus::Complete);
  EXPECT_FLOAT_EQ(a.Length(), b.Length());

  std::vector<char> bytes;
  {
    std::ifstream f(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Replaces the file with the given bytes and loads it into a fresh mesh. The stream is a
  // temporary, so it is flushed and closed before the load reads the file. A refused load must
  // leave no tiles and log a message, and a good one must log none; a new log capture per call
  // keeps the cases apart.
  auto writeAndLoad = [&](const std::vector<char>& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(data.data(), static_cast<std::streamsize>(data.size()));
    LogCapture log;
    NavMesh m;
    const bool ok = m.Load(path);
    EXPECT_EQ(m.tileCount(), ok ? 4 : 0);
    EXPECT_EQ(log.Contains("navigation mesh"), !ok);
    return ok;
  };
  std::vector<char> flipped = bytes;
  // XOR with a non-zero value is certain to change the byte, whatever it was.
  flipped[flipped.size() / 2] ^= 0x5a;
  EXPECT_FALSE(writeAndLoad(flipped));
  EXPECT_FALSE(writeAndLoad(std::vector<char>(bytes.begin(), bytes.begin() + bytes.size() / 3)));
  EXPECT_FALSE(writeAndLoad(std::vector<char>(bytes.begin(), bytes.begin() + 10)));
  // The untouched bytes load again, which shows that the refusals came from the damage and not
  // from the way the helper writes.
  EXPECT_TRUE(writeAndLoad(bytes));
  std::filesystem::remove(path);
  LogCapture log;
  EXPECT_FALSE(loaded.Load(path));  // gone
  // This mesh was loaded before, so a failed load must also drop the old tiles.
  EXPECT_FALSE(loaded.valid());
}

TEST(NavMeshBuildTest, BuildOrLoadBakesOnceAndRebuildsWhenTheGeometryChanged) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("zn_nav_bake_" + std::to_string(::getpid()) + ".bin"))
                               .string();
  // A file left by an earlier run with the same process id would turn the first build into a load.
  std::filesystem::remove(path);
  // Progress reports tell a build (one per tile) from a load (a single 1).
  int reports = 0;
  auto count = [&](float) { ++reports; };
  NavBuildInput in = TestInput();
  {
    NavMesh m;
    ASSERT_TRUE(m.BuildOrLoad(in, TestSettings(), path, 2, count));
    EXPECT_EQ(reports, 4);
    EXPECT_EQ(m.sourceHash(), HashNavSource(in, TestSettings()));
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  {
    reports = 0;
    NavMesh m;
    ASSERT_TRUE(m.BuildOrLoad(in, TestSettings(), path, 2, count));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(m.tileCount(), 4);
    EXPECT_TRUE(m.RebuildTile(0, 0));  // the input came along with the baked tiles
  }
  // A wall across the west side: the baked file no longer fits and is replaced.
  in.AddBuilding({-17.5f, 4.0f, 0.0f}, {25.0f, 8.0f, 2.0f});
  {
    reports = 0;
    LogCapture log;
    NavMesh m;
    ASSERT_TRUE(m.BuildOrLoad(in, TestSettings(), path, 2, count));
    EXPECT_EQ(reports, 4);
    NavPath p;
    ASSERT_EQ(m.CalculatePath({-20, 0, -20}, {-20, 0, 20}, p), NavPathStatus::Complete);
    // The wall spans x from -30 to -5 and closes the gap between the ground's edge and the
    // building. The way round by (5, -5) and (5, 5) is 29.2 + 10 + 29.2 = 68 m, against 40 m
    // straight, so a stale mesh would fail here.
    EXPECT_GT(p.Length(), 60.0f);
  }
  // Other settings count as other geometry too.
  NavBuildSettings coarse = TestSettings();
  coarse.cellSize = 0.4f;
  // A matching hash has to stand for both geometry and settings.
  EXPECT_NE(HashNavSource(in, coarse), HashNavSource(in, TestSettings()));
  // A damaged file is logged, rebuilt and baked again.
  {
    // Opening for reading as well as writing keeps the existing content, so a single byte changes
    // and the length stays the same.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(200);
    f.put('\x7f');
  }
  {
    reports = 0;
    LogCapture log;
    NavMesh m;
    ASSERT_TRUE(m.BuildOrLoad(in, TestSettings(), path, 2, count));
    EXPECT_EQ(reports, 4);
    EXPECT_TRUE(log.Contains("navigation mesh"));
  }
  {
    reports = 0;
    NavMesh m;
    ASSERT_TRUE(m.BuildOrLoad(in, TestSettings(), path, 2, count));
    // A load this time proves that the damaged file was replaced and not just worked around in
    // memory.
    EXPECT_EQ(reports, 1);
  }
  // Without a path nothing is written.
  std::filesystem::remove(path);
  NavMesh m;
  ASSERT_TRUE(m.BuildOrLoad(in, TestSettings(), "", 2));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(NavMeshBuildTest, ThreadCountDoesNotChangeTheMeshAndProgressEndsAtOne) {
  NavMesh one, three;
  std::vector<float> progress;
  ASSERT_TRUE(one.Build(TestInput(), TestSettings(), 1));
  ASSERT_TRUE(three.Build(TestInput(), TestSettings(), 3, [&](float p) { progress.push_back(p); }));
  EXPECT_EQ(one.polygonCount(), three.polygonCount());
  // Same tiles in the same slots: the same seed draws the same random points from both.
  Random ra(7), rb(7);
  for (int i = 0; i < 40; ++i) {
    Vec3 a, b;
    ASSERT_TRUE(one.RandomPoint(ra, a));
    ASSERT_TRUE(three.RandomPoint(rb, b));
    // Exact equality is meant: equal polygon counts alone would miss tiles stored in another
    // order, which would send the same random numbers to other places.
    EXPECT_EQ(a, b) << "draw " << i;
  }
  ASSERT_EQ(progress.size(), 4u);  // one report per tile
  // Strict growth rules out repeated or out-of-order reports even when several threads finish
  // tiles.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST(NavMeshBuildTest, RebuildingTilesTakesInANewBuilding) {
  NavMesh mesh;
  NavBuildInput in = TestInput();
  ASSERT_TRUE(mesh.Build(in, TestSettings(), 2));
  NavPath before;
  ASSERT_EQ(mesh.CalculatePath({-20, 0, -20}, {-20, 0, 20}, before), NavPathStatus::Complete);
  EXPECT_NEAR(before.Length(), 40.0f, 0.5f);
  // A wall-like building across the west side, from the edge to the first building.
  const Vec3 centre{-17.5f, 4.0f, 0.0f}, size{25.0f, 8.0f, 2.0f};
  in.AddBuilding(centre, size);
  // The box passed is the new building's own, x -30 to -5 and z -1 to 1, and tells the mesh which
  // part of the world changed.
  ASSERT_TRUE(mesh.Rebuild(in, centre - size * 0.5f, centre + size * 0.5f));
  NavPath after;
  ASSERT_EQ(mesh.CalculatePath({-20, 0, -20}, {-20, 0, 20}, after), NavPathStatus::Complete);
  EXPECT_GT(after.Length(), 60.0f);  // round the east side of the old building
  NavHit hit;
  ASSERT_TRUE(mesh.SamplePosition({-20, 1, 0}, hit, 5.0f));
  // The sampled point lies on the wall's centre line, so the nearest ground must be beyond its 1 m
  // half thickness.
  EXPECT_GT(std::fabs(hit.position.z), 1.0f);
  // The grid is two tiles wide, so column 5 is refused.
  EXPECT_FALSE(mesh.RebuildTile(5, 0));
}

TEST(NavMeshBuildTest, DetailSamplingBelowOneCellBuildsAsOneCell) {
  // Recast itself, asked for no sampling, eats memory until it crashes.
  NavBuildSettings none = TestSettings(), one = TestSettings();
  none.detailSampleDistance = 0.0f;
  one.detailSampleDistance = 1.0f;
  NavMesh a, b;
  ASSERT_TRUE(a.Build(TestInput(), none, 1));
  ASSERT_TRUE(b.Build(TestInput(), one, 1));
  EXPECT_EQ(a.tileCount(), 4);
  EXPECT_EQ(a.polygonCount(), b.polygonCount());
  NavTriangulation ta, tb;
  a.CalculateTriangulation(ta);
  b.CalculateTriangulation(tb);
  // The vertices must match exactly, so a distance of 0 has to behave as 1 and not merely come
  // close.
  EXPECT_EQ(ta.vertices, tb.vertices);
}

TEST(NavMeshBuildTest, EmptyInputFails) {
  LogCapture log;
  NavMesh mesh;
  // With no triangles the build fails, and the queries below must then report failure on a mesh
  // that holds nothing.
  EXPECT_FALSE(mesh.Build(NavBuildInput{}, TestSettings()));
  EXPECT_FALSE(mesh.valid());
  NavHit hit;
  EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, hit, 10.0f));
  Random r(1);
  Vec3 p;
  EXPECT_FALSE(mesh.RandomPoint(r, p));
}

}  // namespace
}  // namespace zn
