// Frame-loop costs: components receiving the frame callback, waiting routines, and heap
// allocations per steady frame of the loop test scene.
#include <vector>

#include "bench/BenchUtil.h"
#include "demos/LoopTestScene.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"

namespace {

using namespace zn;

// Runs three scenes through a FrameLoop: 10,000 components with a frame callback, 10,000 waiting
// routines on one component, and the loop test scene, where allocations are counted instead of
// time. The first two are timed by MsPerFrame. Each block declares its loop after its scene, so
// the loop is destroyed first, while the scene it points to still exists. This component does one
// addition per callback, so its figure is mostly the cost of making the calls.
class Ticking : public Component {
 public:
  float value = 0;
  void OnFrame() override { value += time().deltaTime; }
};

class Waiting : public Component {
 public:
  Routine Wait() {
    // At 1/60 s a frame, the 205 frames of a full run cover about 3.4 s, far short of 1000, so no
    // routine wakes and only the cost of keeping them waiting is measured.
    for (;;) co_await WaitSeconds{1000.0f};
  }
};

/// Milliseconds per frame over `frames` frames after warm-up.
double MsPerFrame(FrameLoop& loop, int frames) {
  for (int i = 0; i < 5; ++i) loop.RunFrame();
  std::vector<double> samples;
  for (int i = 0; i < frames; ++i) {
    double t0 = bench::Now();
    loop.RunFrame();
    // The elapsed time is computed before push_back runs, so growth of the vector falls between
    // samples.
    samples.push_back((bench::Now() - t0) * 1000.0);
  }
  return bench::Median(samples);
}

}  // namespace

int main(int argc, char** argv) {
  auto args = bench::ParseBenchArgs(argc, argv);
  int frames = args.quick ? 1 : 200;
  {
    Scene s;
    for (int i = 0; i < 10000; ++i) s.CreateObject("t")->AddComponent<Ticking>();
    FrameLoop loop(1.0 / 60.0);
    loop.SetScene(&s);
    bench::Report("frame_callbacks_10k", MsPerFrame(loop, frames), "ms/frame");
  }
  {
    Scene s;
    Waiting* w = s.CreateObject("w")->AddComponent<Waiting>();
    for (int i = 0; i < 10000; ++i) w->StartRoutine(w->Wait());
    FrameLoop loop(1.0 / 60.0);
    loop.SetScene(&s);
    bench::Report("waiting_routines_10k", MsPerFrame(loop, frames), "ms/frame");
  }
  {
    Scene s("loop", 1);
    content::BuildLoopTestScene(s);
    FrameLoop loop(1.0 / 60.0);
    loop.SetScene(&s);
    // Sixty frames pass before the counter is read, which keeps the scene's setup and first-frame
    // allocations out of the average.
    for (int i = 0; i < 60; ++i) loop.RunFrame();
    uint64_t before = AllocCounter::Count();
    int n = args.quick ? 10 : 600;
    for (int i = 0; i < n; ++i) loop.RunFrame();
    bench::Report("loop_scene_allocs_per_frame",
                  static_cast<double>(AllocCounter::Count() - before) / n, "allocs");
  }
  return 0;
}
