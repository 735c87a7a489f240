// The street population on the headless city, side by side in one run:
//  (a) the full game with the player under the bot and N zombies alive (the people density
//      raised to N), frame cost of logic + physics + navigation + animation;
//  (b) the same bodies and agents stepped by raw Bullet and Detour calls with no game logic
//      (bench/RawWorld.h), the traffic on the streets as ray-cast vehicles, one raw step after
//      each game frame so both meet the same machine and caches (and, for reference, raw steps
//      back to back, a warm cache: zombies_N_raw_warm_ms_p50, zombies_N_ratio_vs_warm).
// Prints zombies_N_frame_ms_p50 and zombies_N_raw_ms_p50 for N = 25, 50, 100, 200,
// zombies_100_ratio and zombies_allocs_per_frame (steady frames of the 100 run).
// --pin runs on one core; --only N and --frames F measure one case, e.g. under a profiler.
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/CityBenchGame.h"
#include "bench/RawWorld.h"

using namespace zn;
using namespace zn::bench;

namespace {

// Frames until n zombies are alive (at most `limit` frames), then a short settling time.
void Populate(CityBenchGame& game, int n, int limit) {
  for (int f = 0; f < limit && game.Zombies() < n; ++f) game.runtime->RunFrame();
  for (int f = 0; f < 100; ++f) game.runtime->RunFrame();
}

}  // namespace

int main(int argc, char** argv) {
  const BenchArgs args = ParseBenchArgs(argc, argv);
  const int frames = args.frames > 0 ? args.frames : args.quick ? 5 : 300;
  const int populate = args.quick ? 200 : 3000;
  std::vector<int> counts = args.quick ? std::vector<int>{25} : std::vector<int>{25, 50, 100, 200};
  if (args.only > 0) counts = {args.only};
  Report("zombies_pinned", args.pin ? 1 : 0, "flag");
  for (int n : counts) {
    CityBenchGame game(n, "zombies");
    Populate(game, n, populate);
    const RawSnapshot snap = TakeSnapshot(game.runtime->scene(), game.TrafficCars());
    const CityBenchGame::SideBySide side = game.MeasureSideBySide(snap, frames);
    const FrameFigures& g = side.game;
    const double raw = side.rawMs;
    const int alive = game.Zombies();
    int colliders = 0;
    for (const auto& z : snap.zombies) colliders += z.collider ? 1 : 0;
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
    Report(key + "_raw_warm_ms_p50", side.rawWarmMs, "ms");
    if (n == 100 || counts.size() == 1) {
      Report(key + "_ratio", raw > 0 ? g.frameMs / raw : 0.0, "x");
      Report(key + "_ratio_vs_warm", side.rawWarmMs > 0 ? g.frameMs / side.rawWarmMs : 0.0, "x");
      Report("zombies_allocs_per_frame", g.allocs, "count");
    }
  }
  return 0;
}
