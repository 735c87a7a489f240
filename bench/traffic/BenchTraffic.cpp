// Traffic on the headless city, side by side in one run:
//  (a) the full game with the player under the bot, 100 zombies and N traffic cars driving the
//      road graph (spawner, drivers, sensors, lights), frame cost of logic + physics +
//      navigation + animation;
//  (b) the same bodies stepped by raw Bullet and Detour calls with no game logic
//      (bench/RawWorld.h), each car as a btRaycastVehicle with four wheels driven straight on.
// Prints traffic_full_frame_ms_p50, traffic_full_raw_ms_p50 and traffic_full_ratio (30 cars),
// traffic_N_frame_ms_p50 for N = 10, 20, 30, 60 and traffic_allocs_per_frame (steady frames
// of the 30-car run). --pin runs on one core; --only N and --frames F measure one case.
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
#include "traffic/TrafficSpawner.h"
#include "vehicles/AIVehicle.h"

using namespace zn;
using namespace zn::bench;
using Zarnet::GameManager;
using Zarnet::TrafficSpawner;

namespace {

constexpr float kDt = 0.02f;

struct Game {
  std::unique_ptr<Runtime> runtime;
  GameManager* gm = nullptr;
  TrafficSpawner* traffic = nullptr;
  int wanted = 0;

  Game(int n, int cars) : wanted(cars) {
    RuntimeDef def;
    def.seed = content::kDefaultCitySeed;
    def.output = RuntimeDef::Output::Headless;
    def.audio = RuntimeDef::Audio::None;
    def.sounds = false;
    def.frameSeconds = kDt;  // one physics step per frame, as the raw side steps
    def.useStore = true;
    def.prefsPath = TempStorePath("traffic");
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
    traffic = runtime->scene().Service<TrafficSpawner>();
    if (traffic) {
      // All the cars at once around the player, not only ahead of the view.
      traffic->maxVehicles = cars;
      traffic->spawnMinDistance = 30.0f;
      traffic->spawnMaxDistance = 220.0f;
      traffic->aheadCos = -2.0f;
      traffic->spawnInterval = 0.0f;
    }
  }
  ~Game() {
    std::string path = runtime->def().prefsPath;
    runtime.reset();
    RemoveStore(path);
  }
  int Cars() const { return traffic ? static_cast<int>(traffic->cars().size()) : 0; }
  std::vector<GameObject*> CarObjects() const {
    std::vector<GameObject*> out;
    if (traffic)
      for (const auto& w : traffic->cars())
        if (Zarnet::AIVehicle* v = w.get()) out.push_back(&v->gameObject());
    return out;
  }

  // Frames until n zombies and the cars are out (at most `limit` frames), then settling.
  void Populate(int n, int limit) {
    for (int f = 0; f < limit && (gm->currentZombie < n || Cars() < wanted); ++f) runtime->RunFrame();
    for (int f = 0; f < 100; ++f) runtime->RunFrame();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const BenchArgs args = ParseBenchArgs(argc, argv);
  const int frames = args.frames > 0 ? args.frames : args.quick ? 5 : 300;
  const int populate = args.quick ? 300 : 3000;
  const int zombies = 100;
  std::vector<int> counts = args.quick ? std::vector<int>{10} : std::vector<int>{10, 20, 30, 60};
  if (args.only > 0) counts = {args.only};
  Report("traffic_pinned", args.pin ? 1 : 0, "flag");
  for (int n : counts) {
    Game game(zombies, n);
    game.Populate(zombies, populate);
    const FrameFigures g = MeasureFrames(*game.runtime, frames);
    const std::string key = "traffic_" + std::to_string(n);
    Report(key + "_cars", game.Cars(), "count");
    Report(key + "_zombies", game.gm ? game.gm->currentZombie : 0, "count");
    Report(key + "_frame_ms_p50", g.frameMs, "ms");
    if (n != 30 && counts.size() > 1) continue;
    RawSnapshot snap = TakeSnapshot(game.runtime->scene(), game.CarObjects());
    NavMesh* nav = game.runtime->scene().Service<NavMesh>();
    double raw = 0;
    if (nav) {
      RawWorld r(game.runtime->scene(), snap, *nav);
      raw = r.MedianStepMs(frames);
    }
    Report("traffic_full_other_bodies", static_cast<double>(snap.bodies.size()), "count");
    Report("traffic_full_frame_ms_p50", g.frameMs, "ms");
    Report("traffic_full_physics_ms_p50", g.physicsMs, "ms");
    Report("traffic_full_logic_ms_p50", g.logicMs, "ms");
    Report("traffic_full_animation_ms_p50", g.animationMs, "ms");
    Report("traffic_full_raw_ms_p50", raw, "ms");
    Report("traffic_full_ratio", raw > 0 ? g.frameMs / raw : 0.0, "x");
    Report("traffic_allocs_per_frame", g.allocs, "count");
  }
  return 0;
}
