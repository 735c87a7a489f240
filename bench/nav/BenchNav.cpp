// Navigation figures on the game's city (the one a run with the default seed plays in): its
// navigation mesh built from the city scene's colliders, baked and loaded, the content build's
// bake loaded, path queries and a crowd (a small walled town in --quick).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scenes/Runtime.h"
#include "bench/BenchUtil.h"
#include "content/CitySeed.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityNav.h"
#include "content/city/CityNavBakes.h"
#include "content/city/CityScene.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/PhysicsWorld.h"

using namespace zn;
using namespace zn::bench;

namespace {

// CPU seconds of this thread: on a busy machine wall time also counts other processes' turns.
double ThreadCpu() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU seconds of every thread of the process.
double ProcessCpu() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  const BenchArgs args = ParseBenchArgs(argc, argv);
  const int agents = args.quick ? 20 : 200;
  Random rng(11);
  // The default city's run, headless: its scene and physics, nothing drawn or heard.
  RuntimeDef def;
  def.seed = content::kDefaultCitySeed;
  def.renderer = def.animation = def.ui = def.sounds = false;
  def.audio = RuntimeDef::Audio::None;
  Runtime runtime(def);
  runtime.LoadScene("bench_nav", {});
  Scene& scene = runtime.scene();
  content::CityParams town;
  town.boundsMin = {-700.0f, -600.0f};
  town.boundsMax = {700.0f, 450.0f};
  content::BuildCity(scene, args.quick ? content::GenerateCity(content::kDefaultCitySeed, town)
                                       : content::GenerateSceneCity(scene));
  const content::CityLayout& layout = *scene.Service<content::CityLayout>();

  // What the city scene does at load: gather its colliders, build every tile on two workers.
  double t0 = Now();
  const double cpu0 = ProcessCpu();
  const NavBuildInput input = content::GatherCityNavInput(scene, layout);
  const double gather = Now() - t0;
  GameObject* host = scene.CreateObject("Navigation");
  NavSurface* surface = host->AddComponent<NavSurface>(256);
  NavMesh& mesh = surface->mesh();
  if (!mesh.Build(input, content::CityNavSettings(), 2)) return 1;
  Report("nav_city_size", (layout.bounds.size().x * layout.bounds.size().y) / 1e6, "km2");
  Report("nav_input_triangles", static_cast<double>(input.triangleCount()), "tris");
  Report("nav_input_volumes", static_cast<double>(input.volumes.size()), "volumes");
  Report("nav_gather_colliders", gather, "s");
  Report("nav_build_2_threads", Now() - t0, "s");
  // What the build costs with two free cores: its CPU time shared by the two workers.
  Report("nav_build_cpu_per_thread", (ProcessCpu() - cpu0) / 2.0, "s");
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
  Report("nav_baked_load", Median(loads), "s");
  // A game start once the city is baked: gather the colliders, check the bake, load it.
  std::vector<double> starts;
  for (int i = 0; i < (args.quick ? 1 : 5); ++i) {
    t0 = Now();
    const NavBuildInput again = content::GatherCityNavInput(scene, layout);
    if (!mesh.BuildOrLoad(again, content::CityNavSettings(), path)) return 1;
    starts.push_back(Now() - t0);
  }
  Report("nav_city_start_from_bake", Median(starts), "s");
  // The content build's bake of the default city (not of the --quick town), where the game
  // finds it beside this program's folder: gather the colliders, hash them, load the bake.
  const std::string shipped = content::ShippedCityNavPath(content::RunningProgramPath());
  std::vector<double> shippedStarts;
  for (int i = 0; i < (args.quick ? 0 : 5); ++i) {
    t0 = Now();
    const NavBuildInput again = content::GatherCityNavInput(scene, layout);
    const NavMesh::BakeResult r =
        mesh.LoadBake(again, HashNavSource(again, content::CityNavSettings()), shipped);
    if (r != NavMesh::BakeResult::Loaded) break;
    shippedStarts.push_back(Now() - t0);
  }
  if (!args.quick) Report("nav_content_bake_found", shippedStarts.empty() ? 0.0 : 1.0, "");
  if (!shippedStarts.empty())
    Report("nav_city_start_from_content_bake", Median(shippedStarts), "s");
  if (!mesh.valid() && !mesh.BuildOrLoad(input, content::CityNavSettings(), path)) return 1;
  std::filesystem::remove(path);


  // The triangulation (what a character reads once for the mesh's bounds), and points drawn
  // in those bounds snapped to the mesh within 1% of their diagonal.
  t0 = Now();
  NavTriangulation tri;
  mesh.CalculateTriangulation(tri);
  Report("nav_triangulation", Now() - t0, "s");
  Report("nav_triangulation_vertices", static_cast<double>(tri.vertices.size()), "verts");
  Vec3 lo(1e30f), hi(-1e30f);
  for (const Vec3& v : tri.vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  std::vector<double> samples;
  int sampled = 0;
  for (int i = 0; i < (args.quick ? 20 : 1000); ++i) {
    const Vec3 q{rng.Range(lo.x, hi.x), rng.Range(lo.y, hi.y), rng.Range(lo.z, hi.z)};
    NavHit hit;
    t0 = Now();
    sampled += mesh.SamplePosition(q, hit, Distance(lo, hi) / 100.0f, kNavWalkableMask) ? 1 : 0;
    samples.push_back((Now() - t0) * 1e6);
  }
  Report("nav_sample_in_bounds_p50", Median(samples), "us");
  Report("nav_sample_in_bounds_found", 100.0 * sampled / static_cast<double>(samples.size()), "%");

  // Paths between uniformly random points of the mesh.
  std::vector<double> paths, pathCpu;
  NavPath p;
  p.corners.reserve(256);
  double lengths = 0.0;
  int partial = 0;
  const int pathQueries = args.quick ? 20 : 1000;
  while (static_cast<int>(paths.size()) < pathQueries) {
    Vec3 a, b;
    if (!mesh.RandomPoint(rng, a, kNavWalkableMask) || !mesh.RandomPoint(rng, b, kNavWalkableMask))
      return 1;
    t0 = Now();
    const double c0 = ThreadCpu();
    partial += mesh.CalculatePath(a, b, p, kNavWalkableMask) == NavPathStatus::Partial ? 1 : 0;
    pathCpu.push_back((ThreadCpu() - c0) * 1e6);
    paths.push_back((Now() - t0) * 1e6);
    lengths += p.Length();
  }
  Report("nav_path_query_p50", Median(paths), "us");
  Report("nav_path_query_p99", PercentileOf(paths, 0.99), "us");
  Report("nav_path_query_cpu_p50", Median(pathCpu), "us");
  Report("nav_path_mean_length", lengths / pathQueries, "m");
  // Ends that cannot reach each other (an island) or a search out of nodes.
  Report("nav_path_partial", 100.0 * partial / pathQueries, "%");
  // Paths of the length the game walks (a chase, a wander inside a spawn area): ends at most
  // 300 m apart.
  std::vector<double> near;
  while (static_cast<int>(near.size()) < pathQueries) {
    Vec3 a, b;
    if (!mesh.RandomPoint(rng, a, kNavWalkableMask)) return 1;
    do {
      if (!mesh.RandomPoint(rng, b, kNavWalkableMask)) return 1;
    } while (Distance(a, b) > 300.0f);
    t0 = Now();
    mesh.CalculatePath(a, b, p, kNavWalkableMask);
    near.push_back((Now() - t0) * 1e6);
  }
  Report("nav_path_query_within_300m_p50", Median(near), "us");
  Report("nav_path_query_within_300m_p99", PercentileOf(near, 0.99), "us");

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
  FrameLoop& loop = runtime.loop();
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

  // Last, since it replaces the scene's navigation: a city started before, as the game does it: the profile's bake of this city, found by its
  // hash in the profile's bake folder (the first start builds and bakes it).
  {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zn_bench_nav_profile";
    std::filesystem::remove_all(folder);
    const content::CityNavBakes bakes{"", folder.string()};
    auto start = [&] {
      const double s0 = Now();
      NavSurface* s = content::AddCityNavigation(scene, layout, bakes, 2);
      const double took = Now() - s0;
      const bool ok = s->mesh().valid();
      scene.Remove(&s->gameObject());
      scene.EndFrame();
      return ok ? took : -1.0;
    };
    Report("nav_city_first_start_builds", start(), "s");
    std::vector<double> again;
    for (int i = 0; i < (args.quick ? 1 : 5); ++i) again.push_back(start());
    Report("nav_city_start_from_profile_bake", Median(again), "s");
    std::filesystem::remove_all(folder);
  }
  return 0;
}
