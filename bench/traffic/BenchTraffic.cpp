// Traffic on the headless city, side by side in one run:
//  (a) the full game with the player under the bot, 100 zombies and N traffic cars driving the
//      road graph (spawner, drivers, sensors, lights), frame cost of logic + physics +
//      navigation + animation;
//  (b) the same bodies stepped by raw Bullet and Detour calls with no game logic
//      (bench/RawWorld.h), each car as a btRaycastVehicle with four wheels driven straight on,
//      one raw step after each game frame so both meet the same machine and caches (and, for
//      reference, raw steps back to back, a warm cache: traffic_full_raw_warm_ms_p50,
//      traffic_full_ratio_vs_warm).
// Prints traffic_full_frame_ms_p50, traffic_full_raw_ms_p50 and traffic_full_ratio (30 cars),
// traffic_N_frame_ms_p50 for N = 10, 20, 30, 60 and traffic_allocs_per_frame (steady frames
// of the 30-car run). --pin runs on one core; --only N and --frames F measure one case.
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/CityBenchGame.h"
#include "bench/RawWorld.h"
#include "traffic/TrafficSpawner.h"

using namespace zn;
using namespace zn::bench;
using Zarnet::TrafficSpawner;

namespace {

// The city with N traffic cars, all around the player at once rather than only ahead of the view.
struct Game : CityBenchGame {
  TrafficSpawner* traffic = nullptr;
  int wanted = 0;

  Game(int zombies, int cars) : CityBenchGame(zombies, "traffic"), wanted(cars) {
    traffic = runtime->scene().Service<TrafficSpawner>();
    if (traffic) {
      traffic->maxVehicles = cars;
      traffic->spawnMinDistance = 30.0f;
      traffic->spawnMaxDistance = 220.0f;
      traffic->aheadCos = -2.0f;
      traffic->spawnInterval = 0.0f;
    }
  }
  int Cars() const { return traffic ? static_cast<int>(traffic->cars().size()) : 0; }

  // Frames until n zombies and the cars are out (at most `limit` frames), then settling.
  void Populate(int n, int limit) {
    for (int f = 0; f < limit && (Zombies() < n || Cars() < wanted); ++f) runtime->RunFrame();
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
    const std::string key = "traffic_" + std::to_string(n);
    const bool full = n == 30 || counts.size() == 1;
    const RawSnapshot snap = TakeSnapshot(game.runtime->scene(), game.TrafficCars());
    CityBenchGame::SideBySide side;
    if (full) side = game.MeasureSideBySide(snap, frames);
    else side.game = MeasureFrames(*game.runtime, frames);
    const FrameFigures& g = side.game;
    const double raw = side.rawMs;
    Report(key + "_cars", game.Cars(), "count");
    Report(key + "_zombies", game.Zombies(), "count");
    Report(key + "_frame_ms_p50", g.frameMs, "ms");
    if (!full) continue;
    Report("traffic_full_other_bodies", static_cast<double>(snap.bodies.size()), "count");
    Report("traffic_full_frame_ms_p50", g.frameMs, "ms");
    Report("traffic_full_physics_ms_p50", g.physicsMs, "ms");
    Report("traffic_full_logic_ms_p50", g.logicMs, "ms");
    Report("traffic_full_animation_ms_p50", g.animationMs, "ms");
    Report("traffic_full_raw_ms_p50", raw, "ms");
    Report("traffic_full_raw_warm_ms_p50", side.rawWarmMs, "ms");
    Report("traffic_full_ratio", raw > 0 ? g.frameMs / raw : 0.0, "x");
    Report("traffic_full_ratio_vs_warm", side.rawWarmMs > 0 ? g.frameMs / side.rawWarmMs : 0.0, "x");
    Report("traffic_allocs_per_frame", g.allocs, "count");
  }
  return 0;
}
