// Building the tiles of a NavMesh: workers build tile data from the shared input, the
// calling thread installs finished tiles in the mesh and reports progress.
#include <DetourAlloc.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"

namespace zn {
namespace {

struct BuiltTile {
  unsigned char* data = nullptr;
  int size = 0;
  const char* error = nullptr;
};

void LogTileError(int tx, int tz, const char* error) {
  LogWarning("navigation tile " + std::to_string(tx) + "," + std::to_string(tz) +
             " failed: " + error);
}

}  // namespace

bool NavMesh::Build(const NavBuildInput& input, const NavBuildSettings& settings, int threads,
                    const Progress& progress) {
  NavMeshImpl& m = *impl_;
  m.Clear();
  Vec3 bmin, bmax;
  if (input.triangleCount() == 0 || !input.Bounds(bmin, bmax)) {
    LogError("navigation build: no input triangles");
    return false;
  }
  m.settings = settings;
  const float tw = settings.tileSize();
  const int countX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tw)));
  const int countZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tw)));
  if (!m.InitGrid(bmin, countX, countZ)) {
    LogError("navigation build: tile grid " + std::to_string(countX) + "x" +
             std::to_string(countZ) + " too large");
    return false;
  }
  m.minY = bmin.y - 1.0f;
  m.maxY = bmax.y + settings.agentHeight;
  m.input = std::make_unique<NavBuildInput>(input);
  m.IndexInput();
  m.source = HashNavSource(input, settings);

  const int total = countX * countZ;
  std::vector<BuiltTile> built(static_cast<size_t>(total));
  std::vector<char> finished(static_cast<size_t>(total), 0);
  std::mutex mutex;
  std::condition_variable done;
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < total; i = next++) {
      BuiltTile t;
      t.data = BuildNavTile(m, i % countX, i / countX, t.size, t.error);
      std::lock_guard<std::mutex> lock(mutex);
      built[static_cast<size_t>(i)] = t;
      finished[static_cast<size_t>(i)] = 1;
      done.notify_one();
    }
  };
  // `threads` workers build; this thread only installs what they finish.
  const int workers = std::max(1, std::min(threads, total));
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; ++w) pool.emplace_back(work);

  // Tiles go into the mesh in grid order whatever order they finish in: the tile slots (and so
  // every polygon reference, random point and search tie) then come out the same on any number
  // of cores. Workers take tiles in that order too, so the installer rarely waits for long.
  int installed = 0;
  while (installed < total) {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return finished[static_cast<size_t>(installed)] != 0; });
    const int i = installed;
    BuiltTile t = built[static_cast<size_t>(i)];
    lock.unlock();
    const int tx = i % countX, tz = i / countX;
    if (t.error) LogTileError(tx, tz, t.error);
    else if (!m.AddTileData(tx, tz, t.data, t.size)) LogTileError(tx, tz, "refused by the mesh");
    ++installed;
    if (progress) progress(static_cast<float>(installed) / static_cast<float>(total));
  }
  for (std::thread& th : pool) th.join();
  return true;
}

bool NavMesh::BuildOrLoad(const NavBuildInput& input, const NavBuildSettings& settings,
                          const std::string& path, int threads, const Progress& progress) {
  switch (LoadBake(input, HashNavSource(input, settings), path)) {
    case BakeResult::Loaded:
      if (progress) progress(1.0f);
      return true;
    case BakeResult::OtherSource:
      LogInfo("navigation mesh " + path + " was baked from other geometry: rebuilding");
      break;
    case BakeResult::Missing:
    case BakeResult::Unreadable: break;
  }
  if (!Build(input, settings, threads, progress)) return false;
  if (!path.empty()) Save(path);
  return true;
}

bool NavMesh::RebuildTile(int tileX, int tileZ) {
  NavMeshImpl& m = *impl_;
  if (!m.mesh || !m.input || tileX < 0 || tileZ < 0 || tileX >= m.tilesX || tileZ >= m.tilesZ)
    return false;
  int size = 0;
  const char* error = nullptr;
  unsigned char* data = BuildNavTile(m, tileX, tileZ, size, error);
  if (error) {
    LogTileError(tileX, tileZ, error);
    return false;
  }
  return m.AddTileData(tileX, tileZ, data, size);
}

bool NavMesh::Rebuild(const NavBuildInput& input, Vec3 min, Vec3 max) {
  NavMeshImpl& m = *impl_;
  if (!m.mesh) return false;
  m.input = std::make_unique<NavBuildInput>(input);
  Vec3 bmin, bmax;
  if (input.Bounds(bmin, bmax)) {
    m.minY = std::min(m.minY, bmin.y - 1.0f);
    m.maxY = std::max(m.maxY, bmax.y + m.settings.agentHeight);
  }
  m.IndexInput();
  // Tiles rasterise a border around themselves: a change near an edge touches the neighbour.
  const float border =
      (std::ceil(m.settings.agentRadius / m.settings.cellSize) + 3.0f) * m.settings.cellSize;
  min -= Vec3(border);
  max += Vec3(border);
  const float tw = m.settings.tileSize();
  const int x0 = ClampInt(static_cast<int>(std::floor((min.x - m.origin.x) / tw)), 0, m.tilesX - 1);
  const int x1 = ClampInt(static_cast<int>(std::floor((max.x - m.origin.x) / tw)), 0, m.tilesX - 1);
  const int z0 = ClampInt(static_cast<int>(std::floor((min.z - m.origin.z) / tw)), 0, m.tilesZ - 1);
  const int z1 = ClampInt(static_cast<int>(std::floor((max.z - m.origin.z) / tw)), 0, m.tilesZ - 1);
  bool ok = true;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) ok = RebuildTile(x, z) && ok;
  return ok;
}

}  // namespace zn
