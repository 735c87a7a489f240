// Reading and writing the baked navigation-mesh file (NavBakeFormat.h).
#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/nav/NavBakeFormat.h"
#include "engine/nav/NavTileCheck.h"

namespace zn {
namespace {

using namespace nav_bake;

// Bytes a tile's header says its data occupies (as dtNavMesh::addTile lays it out).
int64_t TileDataSize(const dtMeshHeader& h) {
  // Rounds up to a multiple of 4, so 13 becomes 16 and 16 stays 16.
  auto a4 = [](int64_t x) { return (x + 3) & ~int64_t{3}; };
  // A negative count would shrink the sum and hide an oversized array, so it gets its own result,
  // -1.
  if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
      h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
    return -1;
  // The products are taken in 64 bits, since an int count times a struct size can pass 32 bits. A
  // vertex is three floats, 12 bytes, and a detail triangle four bytes.
  return a4(sizeof(dtMeshHeader)) + a4(int64_t{12} * h.vertCount) +
         a4(int64_t{sizeof(dtPoly)} * h.polyCount) + a4(int64_t{sizeof(dtLink)} * h.maxLinkCount) +
         a4(int64_t{sizeof(dtPolyDetail)} * h.detailMeshCount) + a4(int64_t{12} * h.detailVertCount) +
         a4(int64_t{4} * h.detailTriCount) + a4(int64_t{sizeof(dtBVNode)} * h.bvNodeCount) +
         a4(int64_t{sizeof(dtOffMeshConnection)} * h.offMeshConCount);
}

// Clearing first means a load that fails halfway leaves no mesh rather than part of one.
bool Fail(NavMeshImpl& m, const std::string& path, const char* why) {
  m.Clear();
  LogError("navigation mesh " + path + ": " + why);
  return false;
}

}  // namespace

bool NavMesh::Save(const std::string& path) const {
  const NavMeshImpl& m = *impl_;
  if (!m.mesh) return false;
  // The tiles are gathered in memory first, because the header goes in front of them and holds
  // their count and checksum.
  std::vector<unsigned char> body;
  uint32_t count = 0;
  const dtNavMesh* mesh = m.mesh;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    // Unused tile slots have no header.
    if (!t || !t->header || !t->dataSize) continue;
    // Detour calls the second grid axis y; here it is the z row, and ParseBake compares the two
    // again.
    const TileRecord r{t->header->x, t->header->y, t->dataSize};
    const auto* rp = reinterpret_cast<const unsigned char*>(&r);
    body.insert(body.end(), rp, rp + sizeof(r));
    body.insert(body.end(), t->data, t->data + t->dataSize);
    ++count;
  }
  FileHeader h{};
  std::memcpy(h.magic, kMagic, 4);
  h.version = kVersion;
  h.settings = m.settings;
  h.origin[0] = m.origin.x;
  h.origin[1] = m.origin.y;
  h.origin[2] = m.origin.z;
  h.tilesX = m.tilesX;
  h.tilesZ = m.tilesZ;
  h.minY = m.minY;
  h.maxY = m.maxY;
  h.tileCount = count;
  h.source = m.source;
  h.checksum = Fnv1a(body.data(), body.size());
  // Written aside and renamed over the old file: a crash mid-write leaves the old one whole.
  const std::string part = path + ".part";
  std::ofstream f(part, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(&h), sizeof(h));
  f.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the stream state
  // tested next.
  f.close();
  std::error_code ec;
  if (f) std::filesystem::rename(part, path, ec);
  if (!f || ec) {
    std::filesystem::remove(part, ec);
    LogError("navigation mesh " + path + ": cannot write");
    return false;
  }
  return true;
}

namespace {

// OtherSource is kept apart from Failed because it is an expected outcome and is not logged.
enum class ReadResult { Ok, OtherSource, Failed };

// No tiles and no kept input.
void Empty(NavMeshImpl& m) {
  // Clear leaves the kept input alone. Its per-tile lists are indexed by the old grid, so they
  // must go along with the mesh.
  m.Clear();
  m.input.reset();
  m.tileTris.clear();
  m.tileVolumes.clear();
  m.triAreas.clear();
}

// Reads a bake held in memory into `m`. With `expect`, a bake from another source stops after
// the header (nothing logged, its tiles never read). `name` is what the log calls it.
ReadResult ParseBake(NavMeshImpl& m, const unsigned char* bytes, size_t size, const std::string& name,
                     const uint64_t* expect) {
  Empty(m);
  auto fail = [&](const char* why) {
    Fail(m, name, why);
    return ReadResult::Failed;
  };
  FileHeader h;
  // This also keeps the body size computed below from wrapping round.
  if (size < sizeof(h)) return fail("truncated");
  std::memcpy(&h, bytes, sizeof(h));
  if (std::memcmp(h.magic, kMagic, 4) != 0 || h.version != kVersion)
    return fail("not a navigation mesh of this version");
  if (expect && h.source != *expect) return ReadResult::OtherSource;
  const size_t bodySize = size - sizeof(h);
  const unsigned char* body = bytes + sizeof(h);
  if (Fnv1a(body, bodySize) != h.checksum) return fail("checksum mismatch");
  // InitGrid takes the tile size from the settings, so they must be in place before it runs.
  m.settings = h.settings;
  // Within the documented ranges of the settings: queries walk the tiles a box covers, so a
  // tile of a millimetre would have them walk billions.
  const auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
  // A NaN fails within, as both its comparisons are then false. InitGrid comes last and is reached
  // only with values that passed.
  if (!within(m.settings.cellSize, 0.05f, 2.0f) || m.settings.tileSizeCells < 16 ||
      m.settings.tileSizeCells > 1024 || !within(h.origin[0], -1e6f, 1e6f) || !within(h.origin[1], -1e6f, 1e6f) ||
      !within(h.origin[2], -1e6f, 1e6f) ||
      !m.InitGrid({h.origin[0], h.origin[1], h.origin[2]}, h.tilesX, h.tilesZ))
    return fail("bad tile grid");
  m.minY = h.minY;
  m.maxY = h.maxY;
  // Set after InitGrid, whose Clear zeroes it.
  m.source = h.source;
  size_t at = 0;
  for (uint32_t i = 0; i < h.tileCount; ++i) {
    TileRecord r;
    // The offset never passes bodySize, so this subtraction cannot wrap.
    if (bodySize - at < sizeof(r)) return fail("truncated tile");
    std::memcpy(&r, body + at, sizeof(r));
    at += sizeof(r);
    // A negative size is refused by the first test, before the cast to size_t could turn it into a
    // huge one.
    if (r.size < static_cast<int32_t>(sizeof(dtMeshHeader)) ||
        static_cast<size_t>(r.size) > bodySize - at || r.x < 0 || r.z < 0 || r.x >= m.tilesX ||
        r.z >= m.tilesZ)
      return fail("bad tile record");
    dtMeshHeader th;
    std::memcpy(&th, body + at, sizeof(th));
    // The polygon limit comes from the bits InitGrid leaves for polygons: a 10 by 10 grid needs 7
    // tile bits (128 slots), which leaves 15, or 32768 polygons. Layer 0 is the one AddTileData
    // replaces and getTileAt is asked for.
    if (th.magic != DT_NAVMESH_MAGIC || th.version != DT_NAVMESH_VERSION || th.x != r.x ||
        th.y != r.z || th.layer != 0 || th.polyCount > m.maxPolysPerTile ||
        TileDataSize(th) < 0 || TileDataSize(th) > r.size)
      return fail("bad tile data");
    // Checked in its own aligned copy, the one Detour is given.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(r.size), DT_ALLOC_PERM));
    // Until AddTileData takes it, this buffer belongs to the loop, so each early return below
    // frees it.
    if (!data) return fail("out of memory");
    std::memcpy(data, body + at, static_cast<size_t>(r.size));
    at += static_cast<size_t>(r.size);
    if (const char* why = CheckNavTileData(data, r.size)) {
      dtFree(data);
      // The temporary string lives until the call returns, long enough for the text to be logged.
      return fail((std::string("bad tile data: ") + why).c_str());
    }
    // AddTileData would silently replace the earlier tile, so a repeat has to be caught here.
    if (m.mesh->getTileAt(r.x, r.z, 0)) {
      dtFree(data);
      return fail("tile given twice");
    }
    // No dtFree on failure: AddTileData has already freed the data.
    if (!m.AddTileData(r.x, r.z, data, r.size)) return fail("tile refused");
  }
  if (at != bodySize) return fail("trailing bytes");
  return ReadResult::Ok;
}

// Reads a baked file into `m` (as ParseBake).
ReadResult ReadBake(NavMeshImpl& m, const std::string& path, const uint64_t* expect) {
  // Needed here as well as in ParseBake, so that a file that cannot be opened does not leave the
  // previous mesh in place.
  Empty(m);
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) return Fail(m, path, "cannot open"), ReadResult::Failed;
  const std::streamoff fileSize = f.tellg();
  if (fileSize < 0) return Fail(m, path, "cannot read"), ReadResult::Failed;
  if (static_cast<size_t>(fileSize) < sizeof(FileHeader)) return Fail(m, path, "truncated"), ReadResult::Failed;
  // The header alone tells a bake of other geometry: its tiles need not be read.
  FileHeader h;
  f.seekg(0);
  if (!f.read(reinterpret_cast<char*>(&h), sizeof(h))) return Fail(m, path, "cannot read"), ReadResult::Failed;
  // A wrong magic or version is let through on purpose: ParseBake reports it.
  if (std::memcmp(h.magic, kMagic, 4) == 0 && h.version == kVersion && expect && h.source != *expect)
    return ReadResult::OtherSource;
  std::vector<unsigned char> bytes(static_cast<size_t>(fileSize));
  f.seekg(0);
  if (!f.read(reinterpret_cast<char*>(bytes.data()), fileSize)) return Fail(m, path, "cannot read"), ReadResult::Failed;
  return ParseBake(m, bytes.data(), bytes.size(), path, expect);
}

}  // namespace

// With no expected source, a bake of any geometry is accepted. The input is not kept, so
// BuildAndAddTile has nothing to build from afterwards.
bool NavMesh::Load(const std::string& path) {
  return ReadBake(*impl_, path, nullptr) == ReadResult::Ok;
}

bool NavMesh::LoadBytes(const void* data, size_t size, const std::string& name) {
  return ParseBake(*impl_, static_cast<const unsigned char*>(data), size, name, nullptr) == ReadResult::Ok;
}

// Every result but Loaded leaves the mesh and the kept input empty.
NavMesh::BakeResult NavMesh::LoadBake(const NavBuildInput& input, uint64_t source,
                                      const std::string& path) {
  NavMeshImpl& m = *impl_;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    Empty(m);
    return BakeResult::Missing;
  }
  switch (ReadBake(m, path, &source)) {
    case ReadResult::Failed: return BakeResult::Unreadable;
    case ReadResult::OtherSource: return BakeResult::OtherSource;
    case ReadResult::Ok: break;
  }
  // Only now, since reading dropped the old input, and IndexInput needs the grid and settings that
  // came from the file.
  m.input = std::make_unique<NavBuildInput>(input);
  m.IndexInput();
  return BakeResult::Loaded;
}

}  // namespace zn
