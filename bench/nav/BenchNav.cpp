// Navigation figures on a city stand-in: a square of ground with buildings on a grid
// (1 km and 400 buildings; 200 m and 16 in --quick).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"

using namespace zn;
using namespace zn::bench;

namespace {

// CPU seconds of this thread: on a busy machine wall time also counts other processes' turns.
double ThreadCpu() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

NavBuildInput MakeCity(float size, int perSide, Random& rng) {
  NavBuildInput in;
  in.AddGround(0.0f, 0.0f, size, size);
  const float pitch = size / static_cast<float>(perSide);
  for (int z = 0; z < perSide; ++z)
    for (int x = 0; x < perSide; ++x) {
      const float w = rng.Range(0.3f, 0.6f) * pitch, d = rng.Range(0.3f, 0.6f) * pitch;
      const float h = rng.Range(8.0f, 40.0f);
      const Vec3 c{(x + 0.5f) * pitch - size * 0.5f, h * 0.5f, (z + 0.5f) * pitch - size * 0.5f};
      in.AddBuilding(c, {w, h, d}, AngleAxis(rng.Range(-20.0f, 20.0f), kUp));
    }
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  const BenchArgs args = ParseBenchArgs(argc, argv);
  const float size = args.quick ? 200.0f : 1000.0f;
  const int perSide = args.quick ? 4 : 20;
  const int agents = args.quick ? 20 : 200;
  Random rng(11);
  const NavBuildInput city = MakeCity(size, perSide, rng);

  Scene scene("bench_nav", 5);
  GameObject* host = scene.CreateObject("Navigation");
  NavSurface* surface = host->AddComponent<NavSurface>(256);
  NavMesh& mesh = surface->mesh();

  double t0 = Now();
  NavBuildSettings settings;
  if (const char* t = std::getenv("ZN_NAV_TILE")) settings.tileSizeCells = std::atoi(t);
  if (!mesh.Build(city, settings, 2)) return 1;
  Report("nav_build_2_threads", Now() - t0, "s");
  Report("nav_polygons", mesh.polygonCount(), "polys");
  Report("nav_tiles", mesh.tileCount(), "tiles");

  const std::string path =
      (std::filesystem::temp_directory_path() / "zn_bench_nav.bin").string();
  if (!mesh.Save(path)) return 1;
  Report("nav_baked_size", static_cast<double>(std::filesystem::file_size(path)) / 1024.0, "KB");
  std::vector<double> loads;
  for (int i = 0; i < (args.quick ? 1 : 5); ++i) {
    t0 = Now();
    if (!mesh.Load(path)) return 1;
    loads.push_back(Now() - t0);
  }
  std::filesystem::remove(path);
  Report("nav_baked_load", Median(loads), "s");

  // Paths between uniformly random points of the mesh.
  std::vector<double> paths, pathCpu, shortPaths;
  NavPath p;
  p.corners.reserve(256);
  double lengths = 0.0;
  const int pathQueries = args.quick ? 20 : 1000;
  while (static_cast<int>(paths.size()) < pathQueries) {
    Vec3 a, b;
    if (!mesh.RandomPoint(rng, a, kNavWalkableMask) || !mesh.RandomPoint(rng, b, kNavWalkableMask))
      return 1;
    t0 = Now();
    const double c0 = ThreadCpu();
    mesh.CalculatePath(a, b, p, kNavWalkableMask);
    pathCpu.push_back((ThreadCpu() - c0) * 1e6);
    paths.push_back((Now() - t0) * 1e6);
    lengths += p.Length();
    if (p.Length() < 300.0f) shortPaths.push_back(paths.back());
  }
  Report("nav_path_query_p50", Median(paths), "us");
  Report("nav_path_query_p99", PercentileOf(paths, 0.99), "us");
  Report("nav_path_query_cpu_p50", Median(pathCpu), "us");
  Report("nav_path_mean_length", lengths / pathQueries, "m");
  Report("nav_path_query_under_300m_p50", Median(shortPaths), "us");

  // A crowd of wanderers: each picks a new random point when it gets there.
  std::vector<NavAgent*> crowd;
  for (int i = 0; i < agents; ++i) {
    Vec3 at;
    mesh.RandomPoint(rng, at, kNavWalkableMask);
    GameObject* o = scene.CreateObject("Agent" + std::to_string(i));
    o->transform().SetPosition(at);
    crowd.push_back(o->AddComponent<NavAgent>());
  }
  auto retarget = [&] {
    for (NavAgent* a : crowd)
      if (!a->pathPending() && (!a->hasPath() || a->remainingDistance() < 1.0f)) {
        Vec3 to;
        if (mesh.RandomPoint(rng, to, kNavWalkableMask)) a->SetDestination(to);
      }
  };
  const float dt = scene.time().fixedDeltaTime;
  for (int i = 0; i < (args.quick ? 10 : 100); ++i) {  // warm up: paths planned, pools filled
    retarget();
    surface->crowd().Simulate(scene, dt);
  }
  const int frames = args.quick ? 10 : 600;
  std::vector<double> steps, cpu;
  steps.reserve(static_cast<size_t>(frames));
  cpu.reserve(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    retarget();
    t0 = Now();
    const double c0 = ThreadCpu();
    surface->crowd().Simulate(scene, dt);
    cpu.push_back((ThreadCpu() - c0) * 1e3);
    steps.push_back((Now() - t0) * 1e3);
  }
  Report("nav_crowd_agents", surface->crowd().agentCount(), "agents");
  Report("nav_crowd_update_p50", Median(steps), "ms");
  Report("nav_crowd_update_p99", PercentileOf(steps, 0.99), "ms");
  Report("nav_crowd_update_cpu_p50", Median(cpu), "ms");

  // Whole frames on the headless clock (crowd steps inside the physics phase), re-targeting
  // from a frame callback's place: heap allocations per frame in steady state.
  FrameLoop loop(1.0 / 60.0);
  loop.SetScene(&scene);
  for (int i = 0; i < 30; ++i) {
    retarget();
    loop.RunFrame();
  }
  const uint64_t allocsBefore = AllocCounter::Count();
  for (int i = 0; i < frames; ++i) {
    retarget();
    loop.RunFrame();
  }
  Report("nav_allocations_per_frame",
         static_cast<double>(AllocCounter::Count() - allocsBefore) / frames, "allocs");
  return 0;
}
