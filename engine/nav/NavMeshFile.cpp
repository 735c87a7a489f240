// The baked navigation-mesh file: a header (magic, version, build settings, tile grid, tile
// count, FNV-1a checksum of the body) followed by each tile's Detour data. Native byte order.
#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"

namespace zn {
namespace {

constexpr char kMagic[4] = {'Z', 'N', 'N', 'V'};
constexpr uint32_t kVersion = 2;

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

struct TileRecord {
  int32_t x, z, size;
};

uint64_t Fnv1a(const unsigned char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Bytes a tile's header says its data occupies (as dtNavMesh::addTile lays it out).
int64_t TileDataSize(const dtMeshHeader& h) {
  auto a4 = [](int64_t x) { return (x + 3) & ~int64_t{3}; };
  if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
      h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
    return -1;
  return a4(sizeof(dtMeshHeader)) + a4(int64_t{12} * h.vertCount) +
         a4(int64_t{sizeof(dtPoly)} * h.polyCount) + a4(int64_t{sizeof(dtLink)} * h.maxLinkCount) +
         a4(int64_t{sizeof(dtPolyDetail)} * h.detailMeshCount) + a4(int64_t{12} * h.detailVertCount) +
         a4(int64_t{4} * h.detailTriCount) + a4(int64_t{sizeof(dtBVNode)} * h.bvNodeCount) +
         a4(int64_t{sizeof(dtOffMeshConnection)} * h.offMeshConCount);
}

bool Fail(NavMeshImpl& m, const std::string& path, const char* why) {
  m.Clear();
  LogError("navigation mesh " + path + ": " + why);
  return false;
}

}  // namespace

bool NavMesh::Save(const std::string& path) const {
  const NavMeshImpl& m = *impl_;
  if (!m.mesh) return false;
  std::vector<unsigned char> body;
  uint32_t count = 0;
  const dtNavMesh* mesh = m.mesh;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    if (!t || !t->header || !t->dataSize) continue;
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

enum class ReadResult { Ok, OtherSource, Failed };

// No tiles and no kept input.
void Empty(NavMeshImpl& m) {
  m.Clear();
  m.input.reset();
  m.tileTris.clear();
  m.tileVolumes.clear();
  m.triAreas.clear();
}

// Reads a baked file into `m`. With `expect`, a file baked from another source stops after the
// header (nothing logged, its tiles never read).
ReadResult ReadBake(NavMeshImpl& m, const std::string& path, const uint64_t* expect) {
  Empty(m);
  auto fail = [&](const char* why) {
    Fail(m, path, why);
    return ReadResult::Failed;
  };
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) return fail("cannot open");
  const std::streamoff fileSize = f.tellg();
  if (fileSize < 0) return fail("cannot read");
  FileHeader h;
  if (static_cast<size_t>(fileSize) < sizeof(h)) return fail("truncated");
  f.seekg(0);
  if (!f.read(reinterpret_cast<char*>(&h), sizeof(h))) return fail("cannot read");
  if (std::memcmp(h.magic, kMagic, 4) != 0 || h.version != kVersion)
    return fail("not a navigation mesh of this version");
  if (expect && h.source != *expect) return ReadResult::OtherSource;
  const size_t bodySize = static_cast<size_t>(fileSize) - sizeof(h);
  std::vector<unsigned char> bytes(bodySize);
  if (!f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bodySize)))
    return fail("cannot read");
  const unsigned char* body = bytes.data();
  if (Fnv1a(body, bodySize) != h.checksum) return fail("checksum mismatch");
  m.settings = h.settings;
  if (!(m.settings.cellSize > 0.0f) || m.settings.tileSizeCells <= 0 ||
      !m.InitGrid({h.origin[0], h.origin[1], h.origin[2]}, h.tilesX, h.tilesZ))
    return fail("bad tile grid");
  m.minY = h.minY;
  m.maxY = h.maxY;
  m.source = h.source;
  size_t at = 0;
  for (uint32_t i = 0; i < h.tileCount; ++i) {
    TileRecord r;
    if (bodySize - at < sizeof(r)) return fail("truncated tile");
    std::memcpy(&r, body + at, sizeof(r));
    at += sizeof(r);
    if (r.size < static_cast<int32_t>(sizeof(dtMeshHeader)) ||
        static_cast<size_t>(r.size) > bodySize - at || r.x < 0 || r.z < 0 || r.x >= m.tilesX ||
        r.z >= m.tilesZ)
      return fail("bad tile record");
    dtMeshHeader th;
    std::memcpy(&th, body + at, sizeof(th));
    if (th.magic != DT_NAVMESH_MAGIC || th.version != DT_NAVMESH_VERSION || th.x != r.x ||
        th.y != r.z || th.layer != 0 || th.polyCount > m.maxPolysPerTile ||
        TileDataSize(th) < 0 || TileDataSize(th) > r.size)
      return fail("bad tile data");
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(r.size), DT_ALLOC_PERM));
    std::memcpy(data, body + at, static_cast<size_t>(r.size));
    at += static_cast<size_t>(r.size);
    if (!m.AddTileData(r.x, r.z, data, r.size)) return fail("tile refused");
  }
  if (at != bodySize) return fail("trailing bytes");
  return ReadResult::Ok;
}

}  // namespace

bool NavMesh::Load(const std::string& path) {
  return ReadBake(*impl_, path, nullptr) == ReadResult::Ok;
}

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
  m.input = std::make_unique<NavBuildInput>(input);
  m.IndexInput();
  return BakeResult::Loaded;
}

}  // namespace zn
