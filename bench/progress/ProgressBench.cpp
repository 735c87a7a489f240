// Saving while playing: a kill streak of 100 kills in 10 s (each kill stores money with its
// digest and the visit's best), and one Save of a full profile. Goals: a money write <= 50 us,
// no frame over 2 ms because of saving, a full Save <= 2 ms.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "character/StatesManager.h"
#include "core/PlayerManager.h"
#include "engine/core/FrameLoop.h"
#include "engine/prefs/PrefsStore.h"

namespace {

using zn::bench::Now;
using zn::bench::Report;

}  // namespace

int main(int argc, char** argv) {
  const zn::bench::BenchArgs args = zn::bench::ParseBenchArgs(argc, argv);
  const int kills = args.quick ? 1 : 100;
  const int frames = args.quick ? 2 : 500;  // 10 s at 50 frames a second
  const int saves = args.quick ? 1 : 200;

  std::string dir = (std::filesystem::temp_directory_path() / "zn-bench-progress-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return 1;
  int rc = 0;
  {
    auto store = std::make_unique<zn::PrefsStore>(dir + "/prefs.sqlite");
    if (!store->Persisted()) return 1;
    zn::Scene scene("bench", 3);
    scene.SetService<zn::PrefsStore>(store.get());
    zn::FrameLoop loop(1.0 / 50.0);
    loop.SetScene(&scene);
    zn::GameObject* p = scene.CreateObject("player");
    auto* player = p->AddComponent<Zarnet::StatesManager>();
    auto* pm = scene.CreateObject("GameManager")->AddComponent<Zarnet::PlayerManager>();
    pm->player = player;
    for (int id = 0; id < 40; ++id) pm->weapons.push_back({id, id < 3, 30 * id, nullptr, id == 0});
    loop.RunFrame();
    pm->Init(true, false);

    // The streak: a kill every fifth frame, its reward credited and stored in that frame.
    std::vector<double> writeUs, frameMs;
    writeUs.reserve(static_cast<size_t>(kills));
    frameMs.reserve(static_cast<size_t>(frames));
    int done = 0;
    for (int f = 0; f < frames; ++f) {
      const double f0 = Now();
      if (f % 5 == 0 && done < kills) {
        const double t0 = Now();
        pm->TakeMoney(35, false);
        writeUs.push_back((Now() - t0) * 1e6);
        pm->ZombieUpdate();
        ++done;
      }
      loop.RunFrame();
      frameMs.push_back((Now() - f0) * 1e3);
    }
    Report("money_write_us_p50", zn::bench::Median(writeUs), "us");
    Report("money_write_us_p99", zn::bench::PercentileOf(writeUs, 0.99), "us");
    Report("kill_streak_worst_frame_ms", *std::max_element(frameMs.begin(), frameMs.end()), "ms");

    std::vector<double> saveMs;
    for (int i = 0; i < saves; ++i) {
      player->curHealth = 50 + i % 50;
      const double t0 = Now();
      pm->Save(false);
      saveMs.push_back((Now() - t0) * 1e3);
    }
    Report("save_full_ms", zn::bench::Median(saveMs), "ms");
    Report("save_full_p99_ms", zn::bench::PercentileOf(saveMs, 0.99), "ms");
    if (store->GetInt("money") != pm->money) rc = 1;
  }
  std::filesystem::remove_all(dir);
  return rc;
}
