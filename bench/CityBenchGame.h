#pragma once
// The game side of the street benchmarks: the generated city, headless, with the player under
// the bot and `zombies` people, one physics step per frame, on a temporary store.
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/RawWorld.h"
#include "content/CityGame.h"
#include "content/CitySeed.h"
#include "core/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scenes/Runtime.h"
#include "traffic/TrafficSpawner.h"
#include "vehicles/AIVehicle.h"

namespace zn::bench {

struct CityBenchGame {
  static constexpr float kDt = 0.02f;  // the raw side's step
  std::unique_ptr<Runtime> runtime;
  Zarnet::GameManager* gm = nullptr;

  /// `storeName` names the temporary store (removed again with the game).
  CityBenchGame(int zombies, const char* storeName) {
    RuntimeDef def;
    def.seed = content::kDefaultCitySeed;
    def.output = RuntimeDef::Output::Headless;
    def.audio = RuntimeDef::Audio::None;
    def.sounds = false;
    def.frameSeconds = kDt;  // one physics step per frame, as the raw side steps
    def.useStore = true;
    def.prefsPath = TempStorePath(storeName);
    SceneRegistry scenes;
    scenes.Add("city", [zombies](Scene& s) {
      content::CityGameOptions o;
      o.bot = true;
      o.desktop = false;
      o.zombiesPerKind = zombies / 3 + 16;  // the pool covers the population and a wave's overshoot
      content::BuildCityGame(s, o);
    });
    runtime = std::make_unique<Runtime>(def, std::move(scenes));
    runtime->store()->SetInt("TrP", zombies);
    runtime->LoadScene("city");
    gm = runtime->scene().Service<Zarnet::GameManager>();
  }
  ~CityBenchGame() {
    std::string path = runtime->def().prefsPath;
    runtime.reset();
    RemoveStore(path);
  }
  CityBenchGame(const CityBenchGame&) = delete;
  CityBenchGame& operator=(const CityBenchGame&) = delete;

  int Zombies() const { return gm ? gm->currentZombie : 0; }

  /// The traffic cars on the streets now (the raw side drives them as vehicles).
  std::vector<GameObject*> TrafficCars() {
    std::vector<GameObject*> out;
    if (auto* traffic = runtime->scene().Service<Zarnet::TrafficSpawner>())
      for (const auto& w : traffic->cars())
        if (Zarnet::AIVehicle* v = w.get()) out.push_back(&v->gameObject());
    return out;
  }

  /// The game's frames and the raw steps of the same bodies (`snap`, taken from this game)
  /// measured side by side.
  struct SideBySide {
    FrameFigures game;
    /// Median ms of a raw step taken between two of the game's frames, as the game's own
    /// physics runs between its drawing and its logic: both sides meet the same machine and
    /// the same caches.
    double rawMs = 0.0;
    /// Median ms of a raw step taken back to back afterwards: its whole world stays in the
    /// cache, which no frame of a game that also draws enjoys. Printed for reference.
    double rawWarmMs = 0.0;
  };
  /// `frames` game frames with one raw step after each, then `frames` raw steps back to back
  /// (raw figures are 0 without a navigation mesh).
  SideBySide MeasureSideBySide(const RawSnapshot& snap, int frames) {
    SideBySide out;
    NavMesh* nav = runtime->scene().Service<NavMesh>();
    if (!nav) {
      out.game = MeasureFrames(*runtime, frames);
      return out;
    }
    RawWorld raw(runtime->scene(), snap, *nav);
    for (int f = 0; f < 20; ++f) raw.Step();  // settle
    std::vector<double> rawMs;
    out.game = MeasureFrames(*runtime, frames, [&raw, &rawMs] {
      const double t0 = Now();
      raw.Step();
      rawMs.push_back((Now() - t0) * 1000.0);
    });
    out.rawMs = Median(rawMs);
    out.rawWarmMs = raw.MedianStepMs(frames);
    return out;
  }
};

}  // namespace zn::bench
