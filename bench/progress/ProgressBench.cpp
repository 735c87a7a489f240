// Saving while playing: a kill streak of 100 kills in 10 s (each kill stores money with its
// digest and the visit's best), one Save of a full profile, and 1,000 processes earning money
// kill after kill, each SIGKILLed at a random moment. Goals: a money write <= 50 us, no frame
// over 2 ms because of saving, a full Save <= 2 ms; no acknowledged money lost, none failing
// its digest.
#include <openssl/evp.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "character/StatesManager.h"
#include "core/PlayerManager.h"
#include "engine/core/Scene.h"
#include "engine/prefs/IntegritySettings.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scenes/Runtime.h"

namespace {

using zn::bench::Now;
using zn::bench::Report;

// A headless run with a store at `path` and a scene holding the player and its manager, started
// as the city starts it. No physics, renderer or sound: saving is what is measured.
struct ProgressRun {
  std::unique_ptr<zn::Runtime> runtime;
  Zarnet::StatesManager* player = nullptr;
  Zarnet::PlayerManager* pm = nullptr;

  explicit ProgressRun(const std::string& path, int weapons) {
    zn::RuntimeDef def;
    def.frameSeconds = 1.0 / 50.0;
    def.useStore = true;
    def.prefsPath = path;
    def.physics = def.renderer = def.animation = def.ui = def.sounds = false;
    def.audio = zn::RuntimeDef::Audio::None;
    runtime = std::make_unique<zn::Runtime>(def);
    runtime->LoadScene("bench", [&](zn::Scene& scene) {
      player = scene.CreateObject("player")->AddComponent<Zarnet::StatesManager>();
      pm = scene.CreateObject("GameManager")->AddComponent<Zarnet::PlayerManager>();
      pm->player = player;
      for (int id = 0; id < weapons; ++id) pm->weapons.push_back({id, id < 3, 30 * id, nullptr, id == 0});
    });
    runtime->RunFrame();
    pm->Init(true, false);
  }
  bool ok() const { return runtime->status() == zn::Runtime::Status::Ok && runtime->store() && runtime->store()->Persisted(); }
};

// MD5 of text + salt as lowercase hex, computed here rather than with the game's helper.
std::string SaltedMd5(const std::string& text) {
  const std::string salted = text + zn::IntegritySettings{}.salt;
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(salted.data(), salted.size(), d, &n, EVP_md5(), nullptr);
  std::string hex;
  char b[3];
  for (unsigned int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", d[i]);
    hex += b;
  }
  return hex;
}

// Reads the stored money and whether it passes its digest, straight from the file.
bool ReadMoney(const std::string& path, int& money, bool& digestOk, bool& integrityOk) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  const zn::IntegritySettings keys;
  std::string stored, digest;
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs WHERE key IN (?1, ?2)", -1, &q, nullptr);
  sqlite3_bind_text(q, 1, keys.moneyKey.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q, 2, keys.moneyDigestKey.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(q) == SQLITE_ROW) {
    const std::string k = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    const char* v = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
    (k == keys.moneyKey ? stored : digest) = v ? v : "";
  }
  sqlite3_finalize(q);
  integrityOk = false;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
    integrityOk = std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) == "ok";
  sqlite3_finalize(q);
  sqlite3_close(db);
  money = stored.empty() ? 0 : std::atoi(stored.c_str());
  digestOk = stored.empty() || digest == SaltedMd5(stored);
  return true;
}

// Each run earns 7 per kill through the player manager from what is stored and reports every
// stored value down a pipe; it is killed after 1 to 8 reported kills and 0 to 120 us more.
void MoneyKills(const std::string& dir, int runs) {
  constexpr int kReward = 7;
  const std::string path = dir + "/kills.sqlite";
  std::mt19937 rng(20261224);
  int lastAcked = 0, done = 0, lost = 0, digestFailures = 0, damaged = 0, inFlight = 0;
  for (; done < runs; ++done) {
    int fds[2];
    if (::pipe(fds) != 0) break;
    const pid_t pid = ::fork();
    if (pid < 0) break;
    if (pid == 0) {
      ::close(fds[0]);
      ProgressRun run(path, 8);
      if (!run.ok()) ::_exit(3);
      for (;;) {
        run.pm->TakeMoney(kReward, false);
        const std::int32_t ack = run.pm->money;
        if (::write(fds[1], &ack, sizeof ack) != sizeof ack) ::_exit(4);
      }
    }
    ::close(fds[1]);
    const int killAfter = std::uniform_int_distribution<int>(1, 8)(rng);
    const int delayUs = std::uniform_int_distribution<int>(0, 120)(rng);
    std::int32_t ack = 0;
    for (int got = 0; got < killAfter && ::read(fds[0], &ack, sizeof ack) == sizeof ack; ++got) lastAcked = ack;
    ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (::read(fds[0], &ack, sizeof ack) == sizeof ack) lastAcked = ack;
    ::close(fds[0]);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "money kills: run %d exited by itself (%d)\n", done, WEXITSTATUS(status));
      break;
    }
    int money = 0;
    bool digestOk = false, integrityOk = false;
    if (!ReadMoney(path, money, digestOk, integrityOk)) break;
    if (!digestOk) ++digestFailures;
    if (!integrityOk) ++damaged;
    if (money == lastAcked + kReward) {
      ++inFlight;  // the write in flight had committed; the next run goes on from it
      lastAcked = money;
    } else if (money != lastAcked) {
      ++lost;
    }
  }
  Report("money_kills_runs", done, "kills");
  Report("money_kills_in_flight_kept", inFlight, "writes");
  Report("money_kills_lost_writes", lost, "writes");
  Report("money_kills_digest_failures", digestFailures, "values");
  Report("money_kills_damaged_stores", damaged, "stores");
}

}  // namespace

int main(int argc, char** argv) {
  const zn::bench::BenchArgs args = zn::bench::ParseBenchArgs(argc, argv);
  const int kills = args.quick ? 1 : 100;
  const int frames = args.quick ? 2 : 500;  // 10 s at 50 frames a second
  const int saves = args.quick ? 1 : 200;
  const int killRuns = args.quick ? 3 : 1000;

  std::string dir = (std::filesystem::temp_directory_path() / "zn-bench-progress-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return 1;
  int rc = 0;
  {
    ProgressRun run(dir + "/prefs.sqlite", 40);
    if (!run.ok()) return 1;
    Zarnet::PlayerManager* pm = run.pm;

    pm->Save(false);  // a profile that exists, as after the first visit (the file's first write is slow)
    // The streak: a kill every fifth frame, its reward credited and stored in that frame.
    std::vector<double> writeUs, frameMs, quietMs;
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
      const bool killed = f % 5 == 0 && f / 5 < kills;
      run.runtime->RunFrame();
      (killed ? frameMs : quietMs).push_back((Now() - f0) * 1e3);
    }
    Report("money_write_us_p50", zn::bench::Median(writeUs), "us");
    Report("money_write_us_p99", zn::bench::PercentileOf(writeUs, 0.99), "us");
    Report("kill_streak_worst_frame_ms", *std::max_element(frameMs.begin(), frameMs.end()), "ms");
    Report("kill_streak_frame_ms_p99", zn::bench::PercentileOf(frameMs, 0.99), "ms");
    // The same frames without a kill: what the frame costs without saving.
    if (!quietMs.empty()) Report("quiet_worst_frame_ms", *std::max_element(quietMs.begin(), quietMs.end()), "ms");

    std::vector<double> saveMs;
    for (int i = 0; i < saves; ++i) {
      run.player->curHealth = 50 + i % 50;
      const double t0 = Now();
      pm->Save(false);
      saveMs.push_back((Now() - t0) * 1e3);
    }
    Report("save_full_ms", zn::bench::Median(saveMs), "ms");
    Report("save_full_p99_ms", zn::bench::PercentileOf(saveMs, 0.99), "ms");
    if (run.runtime->store()->GetInt("money") != pm->money) rc = 1;
  }
  MoneyKills(dir, killRuns);
  std::filesystem::remove_all(dir);
  return rc;
}
