// bench_render: a city-sized load (2,000 boxes, 300 capsule characters, 50 cars, 200
// particles, sun shadows) drawn offscreen at 1280×720, instanced versus one draw per object.
// Besides wall time per frame it reports CPU time: on a software GL the "GPU" is threads of
// this process, so thread CPU time splits the frame into what the game thread spends issuing
// it and what the whole process spends, and stays comparable when other jobs load the machine.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scenes/Runtime.h"

namespace zn {
namespace {

// Fills the scene from its own random generator, and Measure sets the same seed for each run, so
// the runs compare like with like. Adding, removing or reordering a draw from rng shifts the
// values of everything created after it, which makes new figures hard to compare with earlier
// ones.
void BuildCity(Scene& scene) {
  scene.BeginBatch();
  GameObject* cam = scene.CreateObject("Camera");
  cam->transform().SetPosition(Vec3(0, 35, -120));
  cam->transform().LookAt(Vec3(0, 0, 40));
  cam->AddComponent<Camera>()->farClip = 600.0f;
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(Euler(45, -30, 0));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->shadows = true;
  GameObject* ground = scene.CreateObject("Ground");
  ground->AddComponent<MeshRenderer>(meshgen::Plane(600, 600), MakeMaterial(Vec4(0.4f, 0.5f, 0.35f, 1)));

  Random& rng = scene.random();
  auto box = meshgen::Box(Vec3(1));
  std::vector<MaterialHandle> walls;
  // Six materials and one box mesh serve all 2000 buildings. This sharing is what gives instancing
  // something to group; a material per building would change what the benchmark compares.
  for (int i = 0; i < 6; ++i) walls.push_back(MakeMaterial(Vec4(rng.Range(0.3f, 0.9f), rng.Range(0.3f, 0.9f), rng.Range(0.3f, 0.9f), 1)));
  for (int i = 0; i < 2000; ++i) {  // a 50 × 40 grid of blocks
    GameObject* b = scene.CreateObject("Building");
    float h = rng.Range(3.0f, 25.0f);
    // Column is i % 50 and row is the integer quotient i / 50: i = 137 gives column 37 and row 2,
    // so x = 125 and z = -130. The unit box is scaled to h about its centre, so y = h / 2 stands
    // it on the ground.
    b->transform().SetPosition(Vec3((i % 50) * 10.0f - 245.0f, h * 0.5f, (i / 50) * 10.0f - 150.0f));
    // Footprints are at most 7 on a pitch of 10, which leaves at least 3 units between neighbours.
    b->transform().SetLocalScale(Vec3(rng.Range(4.0f, 7.0f), h, rng.Range(4.0f, 7.0f)));
    b->AddComponent<MeshRenderer>(box, walls[static_cast<size_t>(i) % walls.size()]);
  }
  auto body = meshgen::Capsule(0.3f, 1.8f);
  auto head = meshgen::Sphere(0.2f, 10, 6);
  auto shirt = MakeMaterial(Vec4(0.3f, 0.5f, 0.8f, 1)), skin = MakeMaterial(Vec4(0.9f, 0.75f, 0.6f, 1));
  for (int i = 0; i < 300; ++i) {
    GameObject* c = scene.CreateObject("Character");
    c->transform().SetPosition(Vec3(rng.Range(-240.0f, 240.0f), 0.9f, rng.Range(-150.0f, 240.0f)));
    auto* r = c->AddComponent<MeshRenderer>(body, shirt);
    // The tint is set on the renderer, not on the material, so the 300 bodies differ in colour
    // while still sharing one mesh and one material.
    r->SetColor(Vec4(rng.Range(0.2f, 1.0f), rng.Range(0.2f, 1.0f), rng.Range(0.2f, 1.0f), 1));
    GameObject* h = scene.CreateObject("Head", &c->transform());
    // Relative to the body's centre at 0.9, so the head's centre is at 1.95 above the ground.
    h->transform().SetLocalPosition(Vec3(0, 1.05f, 0));
    h->AddComponent<MeshRenderer>(head, skin);
  }
  auto carBody = meshgen::RoundedBox(Vec3(1.9f, 0.7f, 4.2f), 0.2f, 2), cabin = meshgen::RoundedBox(Vec3(1.6f, 0.6f, 2.0f), 0.15f, 2);
  auto wheel = meshgen::Cylinder(0.38f, 0.3f, 12);
  auto paint = MakeMaterial(Vec4(0.8f, 0.2f, 0.2f, 1)), glass = MakeMaterial(Vec4(0.2f, 0.25f, 0.3f, 1)),
       tyre = MakeMaterial(Vec4(0.1f, 0.1f, 0.1f, 1));
  for (int i = 0; i < 50; ++i) {
    GameObject* car = scene.CreateObject("Car");
    car->transform().SetPositionAndRotation(Vec3(rng.Range(-200.0f, 200.0f), 0.75f, rng.Range(-140.0f, 200.0f)),
                                            Euler(0, rng.Range(0.0f, 360.0f), 0));
    car->AddComponent<MeshRenderer>(carBody, paint)->SetColor(Vec4(rng.Range(0.2f, 1.0f), 0.3f, 0.3f, 1));
    GameObject* top = scene.CreateObject("Cabin", &car->transform());
    top->transform().SetLocalPosition(Vec3(0, 0.6f, -0.3f));
    top->AddComponent<MeshRenderer>(cabin, glass);
    for (int w = 0; w < 4; ++w) {
      GameObject* wo = scene.CreateObject("Wheel", &car->transform());
      // The low bit of w picks the side and w < 2 picks the end: w = 0 is at (-0.95, 1.3) and w =
      // 3 at (0.95, -1.3) in x and z.
      wo->transform().SetLocalPosition(Vec3(w % 2 ? 0.95f : -0.95f, -0.35f, w < 2 ? 1.3f : -1.3f));
      // A quarter turn about z lays the cylinder's axis along x, across the car.
      wo->transform().SetLocalRotation(Euler(0, 0, 90));
      wo->AddComponent<MeshRenderer>(wheel, tyre);
    }
  }
  for (int i = 0; i < 2; ++i) {
    GameObject* fx = scene.CreateObject("Smoke");
    fx->transform().SetPosition(Vec3(i * 30.0f - 15.0f, 1, 0));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->maxParticles = 100;
    // 100 particles a second living 1 s settle at 100 alive, exactly the cap, so the two systems
    // together level off at 200.
    ps->emissionRate = 100.0f;
    ps->startLifetime = 1.0f;
    ps->startSize = 1.0f;
  }
  scene.EndBatch();
}

// Converts a POSIX clock reading to milliseconds: 2 s and 500,000,000 ns become 2500. Only the
// difference between two readings of the same clock is used.
double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Results of one configuration. The times are medians over the measured frames and the allocations
// a mean, while drawCalls and triangles are those of the last frame.
struct Run {
  double frameMsP50 = 0;
  double submitCpuMsP50 = 0;   // game thread, issuing the frame (software GL shades vertices here)
  double processCpuMsP50 = 0;  // every thread, including the rasteriser's
  int drawCalls = 0;
  int64_t triangles = 0;
  double allocsPerFrame = 0;
};

// Builds a fresh runtime and city for each call, so no state carries over between configurations.
// A negative quality keeps the renderer's own level. If the runtime fails to start, or offscreen
// GL was asked for and not obtained, the whole process exits with 1.
Run Measure(bool gpu, bool batching, int warmup, int frames, int width, int height, int quality) {
  // Offscreen GL (or, without gpu, visibility only); no physics, animation, input or sound.
  RuntimeDef def;
  def.output = gpu ? RuntimeDef::Output::Offscreen : RuntimeDef::Output::Headless;
  def.width = width;
  def.height = height;
  def.seed = 11;
  def.physics = def.animation = def.ui = def.sounds = false;
  def.audio = RuntimeDef::Audio::None;
  Runtime rt(def);
  rt.LoadScene("bench", [&](Scene& scene) { BuildCity(scene); });
  if (rt.status() != Runtime::Status::Ok || (gpu && rt.platform().mode() != Platform::Mode::Offscreen)) {
    std::fprintf(stderr, "bench_render: no offscreen GL %s\n", rt.error().c_str());
    std::exit(1);
  }
  Renderer& renderer = *rt.renderer();
  // Set before the first frame, so the warm-up already runs in the mode to be measured.
  renderer.batching = batching;
  if (quality >= 0) renderer.settings().qualityLevel = quality;
  FrameLoop& loop = rt.loop();
  for (int i = 0; i < warmup; ++i) loop.RunFrame();
  // Drains the warm-up's pending work, which would otherwise be charged to the first measured
  // frame.
  renderer.WaitForGpu();
  std::vector<double> ms, submit, process;
  for (auto* v : {&ms, &submit, &process}) v->reserve(static_cast<size_t>(frames));
  uint64_t allocs = 0;
  for (int i = 0; i < frames; ++i) {
    const double t0 = bench::Now(), p0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    // The thread clock is read after the other clocks, and again straight after RunFrame, to keep
    // the submit span tight around the frame.
    const double s0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const uint64_t a0 = AllocCounter::Count();
    loop.RunFrame();
    const double s1 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    // Comes after s1 on purpose: waiting for the GPU counts towards wall and process time but not
    // towards submit time.
    renderer.WaitForGpu();
    allocs += AllocCounter::Count() - a0;
    ms.push_back((bench::Now() - t0) * 1000.0);
    submit.push_back(s1 - s0);
    process.push_back(CpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0);
  }
  Run r;
  r.frameMsP50 = bench::Median(ms);
  r.submitCpuMsP50 = bench::Median(submit);
  r.processCpuMsP50 = bench::Median(process);
  r.drawCalls = renderer.drawCalls();
  r.triangles = renderer.triangles();
  r.allocsPerFrame = frames ? static_cast<double>(allocs) / frames : 0.0;
  return r;
}

}  // namespace
}  // namespace zn

// The first two runs differ only in the batching flag, so their ratio is the gain from instancing;
// the third drops GL to show the cost of visibility alone.
int main(int argc, char** argv) {
  using namespace zn;
  bench::BenchArgs args = bench::ParseBenchArgs(argc, argv);
  // A quick run measures a single frame, so each median is just that one sample.
  const int warmup = args.quick ? 3 : 10, frames = args.quick ? 1 : 60;
  const int w = args.quick ? 320 : 1280, h = args.quick ? 180 : 720;
  Run batched = Measure(true, true, warmup, frames, w, h, args.quality);
  Run single = Measure(true, false, warmup, frames, w, h, args.quality);
  Run headless = Measure(false, true, warmup, frames, w, h, args.quality);
  bench::Report("draw_calls_batched", batched.drawCalls, "calls");
  bench::Report("draw_calls_one_per_object", single.drawCalls, "calls");
  bench::Report("triangles", static_cast<double>(batched.triangles), "triangles");
  bench::Report("frame_ms_batched_p50", batched.frameMsP50, "ms");
  bench::Report("frame_ms_one_per_object_p50", single.frameMsP50, "ms");
  // For example, 12 ms with one draw per object against 4 ms batched reports 3. A zero batched
  // time reports 0 instead of dividing by it.
  bench::Report("batching_speedup", batched.frameMsP50 > 0 ? single.frameMsP50 / batched.frameMsP50 : 0.0, "x");
  bench::Report("submit_cpu_ms_batched_p50", batched.submitCpuMsP50, "ms");
  bench::Report("submit_cpu_ms_one_per_object_p50", single.submitCpuMsP50, "ms");
  bench::Report("process_cpu_ms_batched_p50", batched.processCpuMsP50, "ms");
  bench::Report("process_cpu_ms_one_per_object_p50", single.processCpuMsP50, "ms");
  bench::Report("allocs_per_frame_batched", batched.allocsPerFrame, "allocs");
  bench::Report("visibility_only_frame_ms_p50", headless.frameMsP50, "ms");
  return 0;
}
