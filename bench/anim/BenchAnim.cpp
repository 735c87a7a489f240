// bench_anim: the animation phase of a crowd and the draw calls of visible characters.
// 1. 200 characters on the human controller, two layers busy (locomotion or aim strafes on the
//    base layer, reloads on the upper body) and IK every frame (both hands on goals, look-at):
//    milliseconds of the animation phase per frame on this thread, heap allocations per frame.
// 2. 100 visible characters in one camera's view, drawn offscreen at 1280×720: draw calls with
//    instancing and with one draw per renderer.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CharacterControllers.h"
#include "engine/anim/HumanoidModel.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scenes/Runtime.h"

namespace zn {
namespace {

// The figure names in main spell these numbers out, so a change here needs the names changed too.
constexpr int kCrowd = 200, kVisible = 100;

// Counts only the time the calling thread spent running; work done on other threads does not
// appear in it. 2 s and 500,000 ns give 2000.5 ms.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// The animation phase with its cost in this thread's CPU time (steady on a busy machine,
/// where wall-clock figures jump with the other processes).
class TimedAnimation : public AnimationSystem {
 public:
  using AnimationSystem::AnimationSystem;
  // Overwritten by every Animate call, so MeasureCrowd reads it straight after each frame.
  double lastCpuMs = 0.0;
  void Animate(Scene& scene, float dt) override {
    const double t0 = ThreadCpuMs();
    AnimationSystem::Animate(scene, dt);
    lastCpuMs = ThreadCpuMs() - t0;
  }
};

/// Drives one character the way the game does each frame: damped stick parameters, aiming
/// on or off, a reload on the upper body whenever it is free, and IK goals in OnIK.
class CrowdDriver : public Component {
 public:
  // Weak, and checked on every use, so a driver whose animator is gone does nothing.
  Weak<Animator> anim;
  int index = 0;
  bool aiming = false;

  // Hashes the names once so that the frame code works with integers. The reload is picked here
  // from index, which therefore has to be set before this runs.
  void OnCreate() override {
    vertical_ = Animator::StringToHash("vertical");
    horizontal_ = Animator::StringToHash("horizontal");
    aimingHash_ = Animator::StringToHash("aiming");
    sprint_ = Animator::StringToHash("sprint");
    empty_ = Animator::StringToHash("Empty");
    reload_ = Animator::StringToHash(index % 2 ? "Rifle Reload" : "Pistol Reload");
  }

  void OnFrame() override {
    Animator* a = anim.get();
    if (!a) return;
    // The offset by index puts the characters at different points of the same curves, so they do
    // not change state all at once.
    const float t = static_cast<float>(time().time) + 0.37f * static_cast<float>(index);
    const float dt = time().deltaTime;
    a->SetBool(aimingHash_, aiming);
    if (aiming) {
      a->SetFloat(horizontal_, std::sin(0.7f * t), 0.2f, dt);
      a->SetFloat(vertical_, std::cos(0.5f * t), 0.2f, dt);
    } else {
      // The sine is above 0.6 for about 30% of its period, so each walker sprints in bursts. The
      // speed on the next line moves between 0 and 1.
      a->SetBool(sprint_, std::sin(0.3f * t) > 0.6f);
      a->SetFloat(vertical_, 0.5f + 0.5f * std::sin(0.4f * t), 0.15f, dt);
    }
    // Both tests are needed: while a cross-fade is still running the current state can be the
    // empty one, and without the second test the reload would be started again in every frame of
    // the fade.
    if (a->GetCurrentStateInfo(kUpperBodyLayer).nameHash == empty_ && !a->IsInTransition(kUpperBodyLayer))
      a->CrossFadeInFixedTime(reload_, 0.2f, kUpperBodyLayer);
  }

  // Goals are set in the character's own space and then transformed, so they hold for any heading.
  // The hands stay about 0.45 m ahead at chest height, while the look target swings 2 m to either
  // side, 5 m in front.
  void OnIK(int) override {
    Animator* a = anim.get();
    if (!a) return;
    const Transform& self = transform();
    const float t = static_cast<float>(time().time) + static_cast<float>(index);
    const Vec3 ahead = self.TransformPoint(Vec3(0.0f, 1.35f, 0.45f));
    a->SetLookAtPosition(self.TransformPoint(Vec3(2.0f * std::sin(t), 1.6f, 5.0f)));
    a->SetLookAtWeight(1.0f, 0.4f, 1.0f, 1.0f, 1.0f);
    a->SetIKPosition(AvatarIKGoal::RightHand, ahead + self.right() * 0.08f);
    a->SetIKPosition(AvatarIKGoal::LeftHand, ahead + self.forward() * 0.2f - self.right() * 0.05f);
    for (AvatarIKGoal g : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand}) {
      a->SetIKRotation(g, self.rotation());
      a->SetIKPositionWeight(g, 1.0f);
      a->SetIKRotationWeight(g, 1.0f);
    }
  }

 private:
  int vertical_ = 0, horizontal_ = 0, aimingHash_ = 0, sprint_ = 0, empty_ = 0, reload_ = 0;
};

// AddCrowd picks from this by i % 4, so the number of entries and that divisor have to agree.
const CharacterKind kKinds[] = {CharacterKind::Pedestrian, CharacterKind::Police, CharacterKind::Enemy,
                                CharacterKind::Player};

/// Characters on a grid `spacing` metres apart, centred on the origin, facing −Z.
void AddCrowd(Scene& scene, int count, float spacing, bool drivers, int aimEvery) {
  // Rounded up so that the last row may be partly empty: 200 characters give 15 columns, 100 give
  // 10.
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  for (int i = 0; i < count; ++i) {
    GameObject* root = scene.CreateObject("Character" + std::to_string(i));
    // Only x is centred; rows start at z = 0 and go up. For 100 characters 1.6 m apart, x runs
    // from -7.2 to 7.2 and z from 0 to 14.4.
    const float x = (static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns - 1)) * spacing;
    const float z = static_cast<float>(i / columns) * spacing;
    root->transform().SetPositionAndRotation(Vec3(x, 0.0f, z), Euler(0.0f, 180.0f + 17.0f * static_cast<float>(i % 7), 0.0f));
    const CharacterKind kind = kKinds[i % 4];
    HumanoidLook look = HumanoidLook::For(kind);
    // Five reds and four blues repeat together every 20 characters, so the crowd has 20 shirt
    // colours.
    look.shirt = Vec4(0.2f + 0.15f * static_cast<float>(i % 5), 0.3f, 0.5f - 0.08f * static_cast<float>(i % 4), 1.0f);
    VisibleHumanoid h = AddVisibleHumanoid(scene, *root, kind, look);
    if (!drivers) continue;
    auto* d = h.model->AddComponent<CrowdDriver>();
    d->anim = h.animator;
    d->index = i;
    // The first test also guards the modulo against zero. With 2 the even indices aim, and those
    // are the ones that reload the pistol.
    d->aiming = aimEvery > 0 && i % aimEvery == 0;
  }
}

struct CrowdRun {
  double animMsP50 = 0.0, animMsP99 = 0.0;  // wall clock
  double cpuMsP50 = 0.0, cpuMsP99 = 0.0;    // this thread's CPU time
  double allocsPerFrame = 0.0;
};

/// `aimEvery` 2: every other character aims (the rest walk and run); 1: all aim.
CrowdRun MeasureCrowd(int warmup, int frames, int aimEvery) {
  Scene scene("bench", 3);
  // Declared after the scene it works on, so it is destroyed first.
  TimedAnimation animation(scene);
  scene.BeginBatch();
  AddCrowd(scene, kCrowd, 2.0f, true, aimEvery);
  scene.EndBatch();
  FrameLoop loop(1.0 / 60.0);
  loop.SetScene(&scene);
  for (int i = 0; i < warmup; ++i) loop.RunFrame();
  std::vector<double> ms, cpu;
  // Room is reserved before the allocation count starts, so the push_backs in the measured loop do
  // not add to the figure.
  ms.reserve(static_cast<size_t>(frames));
  cpu.reserve(static_cast<size_t>(frames));
  const uint64_t before = AllocCounter::Count();
  for (int i = 0; i < frames; ++i) {
    loop.RunFrame();
    ms.push_back(loop.phaseMs()[FrameLoop::kAnimation]);
    cpu.push_back(animation.lastCpuMs);
  }
  CrowdRun r;
  // Read before the medians, whose by-value vectors allocate. The count covers the whole frame,
  // not just the animation phase, and zero frames give 0 instead of a division by zero.
  r.allocsPerFrame = frames ? static_cast<double>(AllocCounter::Count() - before) / frames : 0.0;
  r.animMsP50 = bench::Median(ms);
  r.animMsP99 = bench::PercentileOf(ms, 0.99);
  r.cpuMsP50 = bench::Median(cpu);
  r.cpuMsP99 = bench::PercentileOf(cpu, 0.99);
  return r;
}

struct DrawRun {
  int drawCalls = 0;
  int64_t triangles = 0;
  int visibleRenderers = 0;
  double frameMsP50 = 0.0;
};

// Builds a new runtime on every call, so nothing of the batched run carries over into the
// unbatched one.
DrawRun MeasureDraws(bool batching, int warmup, int frames, int width, int height) {
  // Offscreen GL with animation; no physics, input routing or sound.
  RuntimeDef def;
  def.output = RuntimeDef::Output::Offscreen;
  def.width = width;
  def.height = height;
  def.seed = 5;
  def.physics = def.ui = def.sounds = false;
  def.audio = RuntimeDef::Audio::None;
  Runtime rt(def);
  rt.LoadScene("bench", {});
  // Draw counts need a real offscreen context, so any other mode ends the program with exit code
  // 1. The crowd figures have been printed by then, as main measures them first.
  if (rt.status() != Runtime::Status::Ok || rt.platform().mode() != Platform::Mode::Offscreen) {
    std::fprintf(stderr, "bench_anim: no offscreen GL, draw calls not measured %s\n", rt.error().c_str());
    std::exit(1);
  }
  Scene& scene = rt.scene();
  Renderer& renderer = *rt.renderer();
  renderer.batching = batching;
  scene.BeginBatch();
  GameObject* cam = scene.CreateObject("Camera");
  cam->transform().SetPosition(Vec3(0.0f, 9.0f, -9.0f));
  cam->transform().LookAt(Vec3(0.0f, 0.0f, 8.0f));
  cam->AddComponent<Camera>()->fieldOfView = 60.0f;
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(Euler(50.0f, -30.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->shadows = true;
  scene.CreateObject("Ground")->AddComponent<MeshRenderer>(meshgen::Plane(100.0f, 100.0f), MakeMaterial(Vec4(0.4f, 0.5f, 0.4f, 1.0f)));
  AddCrowd(scene, kVisible, 1.6f, false, 0);
  scene.EndBatch();
  // There are no drivers in this scene, so the walking speed is set once here and stays.
  for (const auto& o : scene.objects())
    if (auto* a = o->GetComponent<Animator>()) a->SetFloat("vertical", 1.0f);
  FrameLoop& loop = rt.loop();
  for (int i = 0; i < warmup; ++i) loop.RunFrame();
  // Lets the GPU finish the warm-up frames, whose work would otherwise be charged to the first
  // timed frame. The wait inside the loop puts each frame's own GPU work into its time.
  renderer.WaitForGpu();
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    const double t0 = bench::Now();
    loop.RunFrame();
    renderer.WaitForGpu();
    ms.push_back((bench::Now() - t0) * 1000.0);
  }
  DrawRun r;
  // Taken once after the last frame, not averaged over the run.
  r.drawCalls = renderer.drawCalls();
  r.triangles = renderer.triangles();
  r.frameMsP50 = bench::Median(ms);
  // Counts renderers, not characters, and the ground's renderer is included when it is in view.
  for (const auto& o : scene.objects())
    if (auto* m = o->GetComponent<MeshRenderer>()) r.visibleRenderers += m->isVisible() ? 1 : 0;
  return r;
}

}  // namespace
}  // namespace zn

int main(int argc, char** argv) {
  using namespace zn;
  const bench::BenchArgs args = bench::ParseBenchArgs(argc, argv);
  // The 99th percentile over 600 frames leaves about six slower ones above it; over the two quick
  // frames it says little.
  const int warmup = args.quick ? 2 : 60, frames = args.quick ? 2 : 600;

  const CrowdRun mixed = MeasureCrowd(warmup, frames, 2);
  bench::Report("anim_200_chars_cpu_ms_p50", mixed.cpuMsP50, "ms/frame");
  bench::Report("anim_200_chars_cpu_ms_p99", mixed.cpuMsP99, "ms/frame");
  bench::Report("anim_200_chars_wall_ms_p50", mixed.animMsP50, "ms/frame");
  bench::Report("anim_200_chars_wall_ms_p99", mixed.animMsP99, "ms/frame");
  bench::Report("anim_200_chars_allocs_per_frame", mixed.allocsPerFrame, "allocs");
  const CrowdRun aiming = MeasureCrowd(warmup, frames, 1);
  bench::Report("anim_200_chars_all_aiming_cpu_ms_p50", aiming.cpuMsP50, "ms/frame");
  bench::Report("anim_200_chars_all_aiming_wall_ms_p50", aiming.animMsP50, "ms/frame");
  bench::Report("anim_200_chars_all_aiming_allocs_per_frame", aiming.allocsPerFrame, "allocs");

  const int w = args.quick ? 320 : 1280, h = args.quick ? 180 : 720;
  const int dw = args.quick ? 1 : 10, df = args.quick ? 1 : 30;
  // Both runs get the same size and frame counts, so batching is the only setting that differs
  // between them.
  const DrawRun batched = MeasureDraws(true, dw, df, w, h);
  const DrawRun single = MeasureDraws(false, dw, df, w, h);
  bench::Report("visible_100_chars_renderers_in_view", batched.visibleRenderers, "renderers");
  bench::Report("visible_100_chars_draw_calls", batched.drawCalls, "calls");
  bench::Report("visible_100_chars_draw_calls_unbatched", single.drawCalls, "calls");
  bench::Report("visible_100_chars_triangles", static_cast<double>(batched.triangles), "triangles");
  bench::Report("visible_100_chars_frame_ms_p50", batched.frameMsP50, "ms");
  bench::Report("visible_100_chars_frame_ms_unbatched_p50", single.frameMsP50, "ms");
  return 0;
}
