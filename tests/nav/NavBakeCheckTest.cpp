// Crafted bakes with a sound checksum: every count, index and range inside a tile is checked
// before Detour sees it. A bad bake costs one log line and a rebuild, never a crash.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavBakeFormat.h"
#include "engine/nav/NavMesh.h"
#include "tests/nav/NavTestWorld.h"

namespace zn {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using navtest::TestInput;
using navtest::TestSettings;

// Rounds up to a multiple of four, as Detour aligns each array: 13 becomes 16 and 12 stays 12.
int64_t A4(int64_t x) { return (x + 3) & ~int64_t{3}; }

// The arrays of the first tile of a bake, found from its header as Detour lays them out.
struct Tile {
  // Points into the bake's own buffer, so writes change the bake, and resizing the vector would
  // leave it dangling.
  unsigned char* base;
  dtMeshHeader* h() const { return reinterpret_cast<dtMeshHeader*>(base); }
  // Adds up the sizes of the arrays in front of the one asked for: array 0 is the header itself,
  // and array 2, the polygons, starts after the header and vertices. The counts are read from the
  // header on every call, so changing one moves every array behind it. Fetch an array before
  // spoiling a count it depends on.
  unsigned char* At(int array) const {
    const dtMeshHeader& m = *h();
    const int64_t sizes[] = {A4(sizeof(dtMeshHeader)), A4(12 * int64_t{m.vertCount}),
                             A4(int64_t{sizeof(dtPoly)} * m.polyCount), A4(int64_t{sizeof(dtLink)} * m.maxLinkCount),
                             A4(int64_t{sizeof(dtPolyDetail)} * m.detailMeshCount),
                             A4(12 * int64_t{m.detailVertCount}), A4(4 * int64_t{m.detailTriCount}),
                             A4(int64_t{sizeof(dtBVNode)} * m.bvNodeCount)};
    int64_t at = 0;
    for (int i = 0; i < array; ++i) at += sizes[i];
    return base + at;
  }
  float* verts() const { return reinterpret_cast<float*>(At(1)); }
  dtPoly* polys() const { return reinterpret_cast<dtPoly*>(At(2)); }
  dtPolyDetail* detail() const { return reinterpret_cast<dtPolyDetail*>(At(4)); }
  float* detailVerts() const { return reinterpret_cast<float*>(At(5)); }
  unsigned char* detailTris() const { return At(6); }
  dtBVNode* bv() const { return reinterpret_cast<dtBVNode*>(At(7)); }
};

// Skips the file header and the first tile's record, which come before the tile data.
Tile FirstTile(Bytes& bake) {
  return {bake.data() + sizeof(nav_bake::FileHeader) + sizeof(nav_bake::TileRecord)};
}

// Recomputes the checksum after a change, so that a spoiled bake gets past that test and reaches
// the check of its contents. The sum covers only what follows the file header; changes to the
// header itself do not need it.
void Seal(Bytes& bake) {
  const size_t head = sizeof(nav_bake::FileHeader);
  const uint64_t sum = nav_bake::Fnv1a(bake.data() + head, bake.size() - head);
  std::memcpy(bake.data() + offsetof(nav_bake::FileHeader, checksum), &sum, sizeof(sum));
}

class NavBakeCheck : public ::testing::Test {
 protected:
  // The mesh is built and saved once for the whole suite. Tests copy the good bytes and never
  // change them. The process id in the directory name keeps test processes running at the same
  // time apart.
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("zn_nav_check_" + std::to_string(::getpid())));
    fs::create_directories(*dir_);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(TestInput(), TestSettings(), 2));
    polygons_ = mesh.polygonCount();
    ASSERT_TRUE(mesh.Save((*dir_ / "good.bin").string()));
    std::ifstream f(*dir_ / "good.bin", std::ios::binary);
    good_ = new Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
    delete good_;
  }
  static std::string Write(const std::string& name, const Bytes& bytes) {
    const fs::path p = *dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller loads the file. Truncation lets cases reuse one name.
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  static fs::path* dir_;
  static Bytes* good_;
  // Polygon count of the good mesh, which a later load or rebuild has to match.
  static int polygons_;
};
fs::path* NavBakeCheck::dir_ = nullptr;
Bytes* NavBakeCheck::good_ = nullptr;
int NavBakeCheck::polygons_ = 0;

TEST_F(NavBakeCheck, EveryIndexAndRangeOutOfBoundsIsRefused) {
  {
    Bytes copy = *good_;
    const Tile t = FirstTile(copy);
    // The cases below need a tile with every array in use.
    ASSERT_GT(t.h()->polyCount, 1);
    ASSERT_GT(t.h()->bvNodeCount, 1);
    ASSERT_GT(t.h()->detailTriCount, 0);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Many cases use the first value that is out of range, to catch checks that are off by one.
  // Corners run from 0 to vertCount - 1, so vertCount itself is bad. Neighbours are stored as
  // index plus one, with zero for none, so polyCount is still good and polyCount + 1 is not. A
  // Detour polygon has three to six corners, hence the cases with 2 and 7.
  struct Case {
    const char* name;
    std::function<void(const Tile&)> spoil;
  } cases[] = {
      {"negative vertex count", [](const Tile& t) { t.h()->vertCount = -1; }},
      {"vertex count past the data", [](const Tile& t) { t.h()->vertCount += 100000; }},
      {"off-mesh base past the polygons", [](const Tile& t) { t.h()->offMeshBase = t.h()->polyCount + 1; }},
      {"off-mesh count without links", [](const Tile& t) { t.h()->offMeshConCount = 1; }},
      {"polygon corner", [](const Tile& t) { t.polys()[0].verts[1] = static_cast<unsigned short>(t.h()->vertCount); }},
      {"polygon corner count", [](const Tile& t) { t.polys()[0].vertCount = 7; }},
      {"polygon too few corners", [](const Tile& t) { t.polys()[0].vertCount = 2; }},
      {"polygon type", [](const Tile& t) { t.polys()[0].setType(DT_POLYTYPE_OFFMESH_CONNECTION); }},
      {"polygon neighbour", [](const Tile& t) { t.polys()[0].neis[0] = static_cast<unsigned short>(t.h()->polyCount + 1); }},
      {"polygon border side", [](const Tile& t) { t.polys()[0].neis[0] = DT_EXT_LINK | 9; }},
      {"fewer detail meshes", [](const Tile& t) { t.h()->detailMeshCount = t.h()->polyCount - 1; }},
      {"detail corner base", [](const Tile& t) { t.detail()[0].vertBase = static_cast<unsigned>(t.h()->detailVertCount); t.detail()[0].vertCount = 1; }},
      {"detail triangle base", [](const Tile& t) { t.detail()[0].triBase = static_cast<unsigned>(t.h()->detailTriCount); }},
      {"detail triangle count zero", [](const Tile& t) { t.detail()[0].triCount = 0; }},
      {"detail triangle corner", [](const Tile& t) {
         // A detail triangle numbers the polygon's corners first and its extra detail vertices
         // after them. With 4 corners and 1 extra vertex the valid numbers are 0 to 4, and this
         // writes 5. Each triangle takes four bytes, hence the factor.
         t.detailTris()[t.detail()[0].triBase * 4] = static_cast<unsigned char>(t.polys()[0].vertCount + t.detail()[0].vertCount);
       }},
      {"degenerate detail triangle", [](const Tile& t) {
         unsigned char* tri = &t.detailTris()[t.detail()[0].triBase * 4];
         // Two equal corners make a triangle without area, though each index is in range by
         // itself.
         tri[1] = tri[0];
       }},
      {"no detail border edge", [](const Tile& t) {
         const dtPolyDetail& d = t.detail()[0];
         // The fourth byte of a triangle holds its edge flags. Clearing it for all of the
         // polygon's triangles leaves no edge marked as border, so a search along the border would
         // have nothing to choose from.
         for (int k = 0; k < d.triCount; ++k) t.detailTris()[(d.triBase + k) * 4 + 3] = 0;
       }},
      {"tree leaf polygon", [](const Tile& t) {
         // A node with i of zero or more is a leaf naming a polygon; a negative i says how many
         // nodes to skip. The first leaf found is pointed one past the last polygon. The next two
         // cases spoil the skip, and the lowest int is special because it cannot be negated.
         for (int n = 0; n < t.h()->bvNodeCount; ++n)
           if (t.bv()[n].i >= 0) { t.bv()[n].i = t.h()->polyCount; break; }
       }},
      {"tree skip past the end", [](const Tile& t) { t.bv()[0].i = -(t.h()->bvNodeCount + 1); }},
      {"tree skip of the lowest int", [](const Tile& t) { t.bv()[0].i = std::numeric_limits<int>::min(); }},
      {"tree scale", [](const Tile& t) { t.h()->bvQuantFactor = 1e9f; }},
      {"tile bounds inverted", [](const Tile& t) { std::swap(t.h()->bmin[0], t.h()->bmax[0]); }},
      {"vertex not finite", [nan](const Tile& t) { t.verts()[4] = nan; }},
      {"vertex far away", [](const Tile& t) { t.verts()[0] = 3e30f; }},
      {"detail vertex not finite", [nan](const Tile& t) { t.detailVerts()[0] = nan; }},
      {"walkable height not finite", [nan](const Tile& t) { t.h()->walkableHeight = nan; }},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy, so it carries one fault only.
    Bytes bad = *good_;
    c.spoil(FirstTile(bad));
    Seal(bad);
    // Compares raw bytes with an equally sealed good copy, so the checksum cannot make up the
    // difference and NaN values compare normally.
    if (bad == [&] { Bytes g = *good_; Seal(g); return g; }()) {
      // A field that was already at the spoiled value (e.g. no detail vertices) proves nothing.
      ADD_FAILURE() << c.name << ": the case changed nothing";
      continue;
    }
    const std::string path = Write("bad.bin", bad);
    LogCapture log;
    NavMesh mesh;
    EXPECT_FALSE(mesh.Load(path)) << c.name;
    EXPECT_FALSE(mesh.valid()) << c.name;
    // Exactly one line is expected, and the text checked next shows that the tile check refused
    // the bake, not the checksum.
    ASSERT_EQ(log.Lines().size(), 1u) << c.name;
    EXPECT_TRUE(log.Contains("bad tile data")) << c.name << ": " << log.Lines().front();
  }
  // The same bytes untouched load (so each refusal above is the spoiled field's).
  Bytes sealed = *good_;
  Seal(sealed);
  NavMesh mesh;
  EXPECT_TRUE(mesh.Load(Write("sealed.bin", sealed)));
  EXPECT_EQ(mesh.polygonCount(), polygons_);
}

TEST_F(NavBakeCheck, GridsOutsideTheSettingsRangesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(nav_bake::FileHeader&)> spoil;
  } cases[] = {
      {"cells of a micrometre", [](nav_bake::FileHeader& h) { h.settings.cellSize = 1e-6f; }},
      {"cells not a number", [](nav_bake::FileHeader& h) { h.settings.cellSize = std::nanf(""); }},
      {"tiles of no cells", [](nav_bake::FileHeader& h) { h.settings.tileSizeCells = 0; }},
      {"tiles of a million cells", [](nav_bake::FileHeader& h) { h.settings.tileSizeCells = 1 << 20; }},
      {"origin far away", [](nav_bake::FileHeader& h) { h.origin[2] = -1e30f; }},
      {"no tiles across", [](nav_bake::FileHeader& h) { h.tilesX = 0; }},
  };
  for (const Case& c : cases) {
    Bytes bad = *good_;
    nav_bake::FileHeader h;
    std::memcpy(&h, bad.data(), sizeof(h));
    c.spoil(h);
    // The header is copied out, changed and copied back rather than edited through a cast pointer.
    // The checksum does not cover it, so no Seal() is needed.
    std::memcpy(bad.data(), &h, sizeof(h));
    LogCapture log;
    NavMesh mesh;
    EXPECT_FALSE(mesh.Load(Write("grid.bin", bad))) << c.name;
    ASSERT_EQ(log.Lines().size(), 1u) << c.name;
    // The wording differs from that of the tile cases, which shows that the grid was refused
    // before any tile was looked at.
    EXPECT_TRUE(log.Contains("bad tile grid")) << c.name << ": " << log.Lines().front();
  }
}

TEST_F(NavBakeCheck, ABadBakeIsRebuiltWithOneLineAndReplaced) {
  Bytes bad = *good_;
  // A corner index far beyond the tile's vertices; sealing it leaves the index check as the only
  // reason to refuse the bake.
  FirstTile(bad).polys()[0].verts[0] = 0xffff;
  Seal(bad);
  const std::string path = Write("profile.bin", bad);
  // Counts progress calls to tell the two paths apart: a rebuild makes several, a plain load just
  // one.
  int reports = 0;
  {
    LogCapture log;
    NavMesh mesh;
    ASSERT_TRUE(mesh.BuildOrLoad(TestInput(), TestSettings(), path, 2, [&](float) { ++reports; }));
    EXPECT_GT(reports, 1);  // built, one report per tile
    EXPECT_EQ(mesh.polygonCount(), polygons_);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  // Replaced by the rebuilt one: the next start loads it.
  reports = 0;
  NavMesh again;
  ASSERT_TRUE(again.BuildOrLoad(TestInput(), TestSettings(), path, 2, [&](float) { ++reports; }));
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(again.polygonCount(), polygons_);
}

}  // namespace
}  // namespace zn
