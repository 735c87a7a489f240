// bench_audio: mixing cost and allocations of the audio system on the loopback device.
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scenes/Runtime.h"

using namespace zn;

// Times the sound bank build, then a mix of 32 moving loops, then the same loops with one-shots
// added each frame. The bank from the last build run is preloaded into a headless runtime whose
// scene holds the listener and the sources. Both mixing phases call UpdateAudio directly instead
// of running whole frames, so scene work stays out of the samples. The second phase reuses `ms`
// and `allocs` and relies on the loops still playing from the first, so the order matters.
int main(int argc, char** argv) {
  bench::BenchArgs args = bench::ParseBenchArgs(argc, argv);
  const int runs = args.quick ? 1 : 5;
  const int frames = args.quick ? 10 : 600;
  const float dt = 1.0f / 60.0f;

  std::vector<double> buildMs, buildCpuMs;
  SoundBank bank;
  for (int r = 0; r < runs; ++r) {
    double t0 = bench::Now();
    std::clock_t c0 = std::clock();
    bank = SoundBank::Build();
    buildMs.push_back((bench::Now() - t0) * 1000.0);
    // On POSIX, clock() adds up the CPU time of every thread, so this can exceed the wall time:
    // four threads busy for 10 ms each give about 40 ms here.
    buildCpuMs.push_back(1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
  }
  bench::Report("sound_bank_build", bench::Median(buildMs), "ms");
  bench::Report("sound_bank_build_cpu_all_threads", bench::Median(buildCpuMs), "ms");
  bench::Report("sound_bank_clips", static_cast<double>(bank.all().size()), "clips");

  // A headless run mixing into memory; nothing else but the scene.
  RuntimeDef def;
  def.renderer = def.physics = def.animation = def.ui = def.sounds = false;
  def.audio = RuntimeDef::Audio::Loopback;
  Runtime rt(def);
  rt.LoadScene("bench audio", {});
  Scene& scene = rt.scene();
  AudioSystem& audio = *rt.audio();
  bank.Preload(audio);
  GameObject* ears = scene.CreateObject("camera");
  ears->AddComponent<AudioListener>();

  // 32 looping 3-D sources (engines, flames, skids, sirens) circling the listener.
  const char* loops[] = {"engine_car", "engine_bike", "flame_loop", "skid", "siren", "engine_tank", "minigun_loop", "nitro"};
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 32; ++i) {
    auto* s = scene.CreateObject("source " + std::to_string(i))->AddComponent<AudioSource>();
    // Each of the eight clips serves four sources; 1, 9, 17 and 25 all play engine_bike.
    s->clip = bank.Get(loops[i % 8]);
    s->loop = true;
    s->spatialBlend = 1.0f;
    s->minDistance = 3.0f;
    s->maxDistance = 80.0f;
    // Pitch runs from 0.8 to 1.42, so sources sharing a clip still play at different rates: 0.82
    // for source 1, 0.98 for source 9.
    s->pitch = 0.8f + 0.02f * static_cast<float>(i);
    s->Play();
    sources.push_back(s);
  }
  auto move = [&](int f) {
    for (size_t i = 0; i < sources.size(); ++i) {
      // Each frame turns every source by 0.02 rad, and neighbours sit 0.2 rad apart. Over 600
      // frames that is 12 rad, nearly two turns.
      float a = 0.02f * static_cast<float>(f) + 0.2f * static_cast<float>(i);
      // The radius runs from 5 to 36, between the sources' minDistance of 3 and maxDistance of 80.
      sources[i]->transform().SetPosition(Vec3(std::cos(a), 0.0f, std::sin(a)) * (5.0f + static_cast<float>(i)));
    }
  };
  move(0);
  audio.UpdateAudio(scene, dt);  // warm-up

  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  uint64_t allocs = 0;
  for (int f = 1; f <= frames; ++f) {
    move(f);
    // The counter is read after the move and again before the push_back, so neither is charged to
    // the mixer.
    uint64_t a0 = AllocCounter::Count();
    double t0 = bench::Now();
    audio.UpdateAudio(scene, dt);
    double t1 = bench::Now();
    allocs += AllocCounter::Count() - a0;
    ms.push_back((t1 - t0) * 1000.0);
  }
  bench::Report("mix_32_sources_median", bench::Median(ms), "ms/frame");
  bench::Report("mix_32_sources_p99", bench::PercentileOf(ms, 0.99), "ms/frame");
  bench::Report("mix_32_sources_allocations", static_cast<double>(allocs) / frames, "allocs/frame");
  bench::Report("voices_playing", audio.activeVoices(), "voices");

  // Gunfire: four one-shots started every frame on top of the 32 loops, voices recycled.
  auto* gun = scene.CreateObject("gun")->AddComponent<AudioSource>();
  gun->spatialBlend = 1.0f;
  ClipRef shot = bank.Get("gun_minigun");
  gun->PlayOneShot(shot);  // warm-up
  // clear() keeps the capacity reserved earlier, so the second phase refills the list without
  // growing it.
  ms.clear();
  allocs = 0;
  for (int f = 1; f <= frames; ++f) {
    uint64_t a0 = AllocCounter::Count();
    double t0 = bench::Now();
    // Starting the sounds is inside the timed span. With the impact below, five sounds start per
    // frame, and that clip's lookup by name is timed too.
    for (int k = 0; k < 4; ++k) gun->PlayOneShot(shot, 0.8f);
    audio.PlayClipAtPoint(bank.Get("impact_concrete"), Vec3(3.0f, 0.0f, 10.0f));
    audio.UpdateAudio(scene, dt);
    double t1 = bench::Now();
    allocs += AllocCounter::Count() - a0;
    ms.push_back((t1 - t0) * 1000.0);
  }
  bench::Report("mix_with_oneshots_median", bench::Median(ms), "ms/frame");
  bench::Report("mix_with_oneshots_allocations", static_cast<double>(allocs) / frames, "allocs/frame");
  // Read once after the last frame, so it is a closing count and not an average.
  bench::Report("voices_playing_with_oneshots", audio.activeVoices(), "voices");
  return 0;
}
