// The four graphics levels on the same city view, offscreen on this machine's GL: what each
// draws and what it costs. Level 0 must be the cheapest, level 3 the richest, and level 1 (the
// default) within the city's budgets.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "content/GameScenes.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scenes/Runtime.h"

namespace zn {
namespace {

struct Level {
  double drawCalls = 0, triangles = 0, shadowCasters = 0, frameMs = 0, gpuMb = 0;
  // The minimap camera's own pass on the frames it draws into its texture (every third frame).
  double minimapDrawCalls = 0, minimapCpuMs = 0, minimapFrameAllocs = 0;
  // The same pass on frames that measure passes apart: the GPU finishes earlier work before it
  // (its CPU alone) and its own pixels after it (the total).
  double minimapCpuIsolatedMs = 0, minimapTotalMs = 0;
  double mergeMs = 0;  // CPU moving small meshes into merged streams, per frame
  double drawCallsMax = 0;  // the busiest frame: a minimap frame
};

Level Measure(int level, const std::string& prefsPath, int warmup, int frames) {
  {
    PrefsStore store(prefsPath);  // the level as a player would have saved it
    store.SetInt("Graph", level);
    store.SetInt("HelpSeen", 1);
  }
  RuntimeDef def;
  def.output = RuntimeDef::Output::Offscreen;
  def.width = 1280;
  def.height = 720;
  def.useStore = true;
  def.prefsPath = prefsPath;
  def.audio = RuntimeDef::Audio::Loopback;
  Runtime rt(def);
  rt.LoadScene("city", content::GameScenes().At(0)->build);
  if (rt.status() != Runtime::Status::Ok || rt.platform().mode() != Platform::Mode::Offscreen) {
    std::fprintf(stderr, "bench_quality: no offscreen GL %s\n", rt.error().c_str());
    std::exit(1);
  }
  Renderer& renderer = *rt.renderer();
  Camera* mapCamera = nullptr;
  if (GameObject* o = rt.scene().Find("MapCamera")) mapCamera = o->GetComponent<Camera>();
  for (int i = 0; i < warmup; ++i) rt.RunFrame();
  renderer.WaitForGpu();
  std::vector<double> ms, draws, mapDraws, mapCpu, mapAllocs, merge, mapIsolated, mapTotal;
  for (auto* v : {&ms, &draws, &mapDraws, &mapCpu, &mapAllocs, &merge, &mapIsolated, &mapTotal})
    v->reserve(static_cast<size_t>(frames));
  auto mapRendered = [&](uint32_t before) {
    return mapCamera && mapCamera->targetTexture && mapCamera->targetTexture->renderCount != before;
  };
  for (int i = 0; i < frames; ++i) {
    const uint32_t mapRenders = mapCamera && mapCamera->targetTexture ? mapCamera->targetTexture->renderCount : 0;
    const uint64_t allocs = AllocCounter::Count();
    const double t0 = bench::Now();
    rt.RunFrame();
    const double frameAllocs = static_cast<double>(AllocCounter::Count() - allocs);
    renderer.WaitForGpu();
    ms.push_back((bench::Now() - t0) * 1000.0);
    draws.push_back(renderer.drawCalls());
    merge.push_back(renderer.mergeMs());
    // The minimap's camera draws into its texture every few frames: what its own pass cost then.
    if (mapRendered(mapRenders)) {
      mapDraws.push_back(mapCamera->drawCalls());
      mapCpu.push_back(mapCamera->renderCpuMs());
      mapAllocs.push_back(frameAllocs);
    }
  }
  renderer.measurePasses = true;
  for (int i = 0; i < frames; ++i) {
    const uint32_t mapRenders = mapCamera && mapCamera->targetTexture ? mapCamera->targetTexture->renderCount : 0;
    rt.RunFrame();
    renderer.WaitForGpu();
    if (mapRendered(mapRenders)) {
      mapIsolated.push_back(mapCamera->renderCpuMs());
      mapTotal.push_back(mapCamera->renderTotalMs());
    }
  }
  renderer.measurePasses = false;
  Level r;
  r.minimapDrawCalls = bench::Median(mapDraws);
  r.minimapCpuMs = bench::Median(mapCpu);
  r.minimapFrameAllocs = bench::Median(mapAllocs);
  r.minimapCpuIsolatedMs = bench::Median(mapIsolated);
  r.minimapTotalMs = bench::Median(mapTotal);
  r.mergeMs = bench::Median(merge);
  r.drawCallsMax = *std::max_element(draws.begin(), draws.end());
  r.drawCalls = renderer.drawCalls();
  r.triangles = static_cast<double>(renderer.triangles());
  r.shadowCasters = renderer.shadowCasters();
  r.frameMs = bench::Median(ms);
  r.gpuMb = static_cast<double>(renderer.gpuBytes()) / (1024.0 * 1024.0);
  return r;
}

}  // namespace
}  // namespace zn

int main(int argc, char** argv) {
  using namespace zn;
  bench::BenchArgs args = bench::ParseBenchArgs(argc, argv);
  const int warmup = args.quick ? 3 : 30, frames = args.quick ? 9 : 60;  // ≥ 3 minimap updates
  const auto dir = std::filesystem::temp_directory_path() / ("zn-bench-quality-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string prefs = (dir / "prefs.sqlite").string();  // one store: the nav bake is made once
  for (int level = 0; level <= 3; ++level) {
    const Level r = Measure(level, prefs, warmup, frames);
    const std::string q = "quality_" + std::to_string(level) + "_";
    bench::Report(q + "draw_calls", r.drawCalls, "calls");
    bench::Report(q + "draw_calls_max", r.drawCallsMax, "calls");
    bench::Report(q + "triangles", r.triangles, "triangles");
    bench::Report(q + "shadow_casters", r.shadowCasters, "meshes");
    bench::Report(q + "frame_ms_p50", r.frameMs, "ms");
    bench::Report(q + "gpu_mb", r.gpuMb, "MB");
    bench::Report(q + "minimap_draw_calls", r.minimapDrawCalls, "calls");
    bench::Report(q + "minimap_render_cpu_ms", r.minimapCpuMs, "ms");
    bench::Report(q + "minimap_render_cpu_isolated_ms", r.minimapCpuIsolatedMs, "ms");
    bench::Report(q + "minimap_render_total_ms", r.minimapTotalMs, "ms");
    bench::Report(q + "merge_cpu_ms", r.mergeMs, "ms");
    bench::Report(q + "minimap_frame_allocs_p50", r.minimapFrameAllocs, "allocations");
  }
  std::filesystem::remove_all(dir);
  return 0;
}
