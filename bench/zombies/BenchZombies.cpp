// The street population on the headless city, side by side in one run:
//  (a) the full game with the player under the bot and N zombies alive (the people density
//      raised to N), frame cost of logic + physics + navigation + animation;
//  (b) the same bodies and agents stepped by raw Bullet and Detour calls with no game logic
//      (bench/RawWorld.h).
// Prints zombies_N_frame_ms_p50 and zombies_N_raw_ms_p50 for N = 25, 50, 100, 200,
// zombies_100_ratio and zombies_allocs_per_frame (steady frames of the 100 run).
// --pin runs on one core; --only N and --frames F measure one case, e.g. under a profiler.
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

using namespace zn;
using namespace zn::bench;
using Zarnet::GameManager;

namespace {

constexpr float kDt = 0.02f;

struct Game {
  std::unique_ptr<Runtime> runtime;
  GameManager* gm = nullptr;

  explicit Game(int n) {
    RuntimeDef def;
    def.seed = content::kDefaultCitySeed;
    def.output = RuntimeDef::Output::Headless;
    def.audio = RuntimeDef::Audio::None;
    def.sounds = false;
    def.frameSeconds = kDt;  // one physics step per frame, as the raw side steps
    def.useStore = true;
    def.prefsPath = TempStorePath("zombies");
    SceneRegistry scenes;
    scenes.Add("city", [n](Scene& s) {
      content::CityGameOptions o;
      o.bot = true;
      o.desktop = false;
      o.zombiesPerKind = n / 3 + 16;  // the pool covers the population and a wave's overshoot
      content::BuildCityGame(s, o);
    });
    runtime = std::make_unique<Runtime>(def, std::move(scenes));
    runtime->store()->SetInt("TrP", n);
    runtime->LoadScene("city");
    gm = runtime->scene().Service<GameManager>();
  }
  ~Game() {
    std::string path = runtime->def().prefsPath;
    runtime.reset();
    RemoveStore(path);
  }

  // Frames until n zombies are alive (at most `limit` frames), then a short settling time.
  void Populate(int n, int limit) {
    for (int f = 0; f < limit && gm->currentZombie < n; ++f) runtime->RunFrame();
    for (int f = 0; f < 100; ++f) runtime->RunFrame();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const BenchArgs args = ParseBenchArgs(argc, argv);
  const int frames = args.frames > 0 ? args.frames : args.quick ? 5 : 300;
  const int populate = args.quick ? 200 : 3000;
  std::vector<int> counts = args.quick ? std::vector<int>{25} : std::vector<int>{25, 50, 100, 200};
  if (args.only > 0) counts = {args.only};
  Report("zombies_pinned", args.pin ? 1 : 0, "flag");
  for (int n : counts) {
    Game game(n);
    game.Populate(n, populate);
    const FrameFigures g = MeasureFrames(*game.runtime, frames);
    const int alive = game.gm ? game.gm->currentZombie : 0;
    RawSnapshot snap = TakeSnapshot(game.runtime->scene(), {});
    int colliders = 0;
    for (const auto& z : snap.zombies) colliders += z.collider ? 1 : 0;
    NavMesh* nav = game.runtime->scene().Service<NavMesh>();
    double raw = 0;
    if (nav) {
      RawWorld r(game.runtime->scene(), snap, *nav);
      raw = r.MedianStepMs(frames);
    }
    const std::string key = "zombies_" + std::to_string(n);
    Report(key + "_alive", alive, "count");
    Report(key + "_colliders_on", colliders, "count");
    Report(key + "_other_bodies", static_cast<double>(snap.bodies.size()), "count");
    Report(key + "_frame_ms_p50", g.frameMs, "ms");
    Report(key + "_physics_ms_p50", g.physicsMs, "ms");
    Report(key + "_logic_ms_p50", g.logicMs, "ms");
    Report(key + "_animation_ms_p50", g.animationMs, "ms");
    Report(key + "_visibility_ms_p50", g.visibilityMs, "ms");
    Report(key + "_raw_ms_p50", raw, "ms");
    if (n == 100 || counts.size() == 1) {
      Report(key + "_ratio", raw > 0 ? g.frameMs / raw : 0.0, "x");
      Report("zombies_allocs_per_frame", g.allocs, "count");
    }
  }
  return 0;
}
