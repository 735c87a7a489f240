// A process that earns money kill after kill is SIGKILLed at random moments, restarted on the
// same store each time: no acknowledged money value is lost and the stored money always passes
// its digest check.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "engine/prefs/IntegritySettings.h"
#include "engine/prefs/MoneyIntegrity.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/prefs/TempDir.h"

namespace zn {
namespace {

constexpr int kReward = 7;  // money per kill
constexpr int kRuns = 150;  // kills of the process (bench_progress runs 1,000)

// MD5 of text + salt as lowercase hex, computed here rather than with the game's helper.
std::string SaltedMd5(const std::string& text) {
  const std::string salted = text + IntegritySettings{}.salt;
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

// Earns kReward per kill from whatever is stored, reporting each value once it is stored.
[[noreturn]] void Earner(const std::string& path, int ackFd) {
  PrefsStore store(path);
  int money = store.GetInt("money", 0);
  for (;;) {
    money += kReward;
    if (!MoneyIntegrity::WriteMoney(store, money)) ::_exit(3);
    const std::int32_t ack = money;
    if (::write(ackFd, &ack, sizeof ack) != sizeof ack) ::_exit(4);
  }
}

TEST(PrefsProcesses, KillsDuringMoneyWritesNeverLeaveMoneyFailingItsDigest) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  const IntegritySettings keys;
  std::mt19937 rng(20261224);
  int lastAcked = 0, runs = 0, digestFailures = 0, lost = 0, inFlightKept = 0;
  for (; runs < kRuns; ++runs) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Earner(path, fds[1]);
    }
    ::close(fds[1]);
    // Kill after a random number of stored kills and a random few microseconds more.
    const int killAfter = std::uniform_int_distribution<int>(1, 8)(rng);
    const int delayUs = std::uniform_int_distribution<int>(0, 120)(rng);
    std::int32_t ack = 0;
    for (int got = 0; got < killAfter && ::read(fds[0], &ack, sizeof ack) == sizeof ack; ++got) lastAcked = ack;
    ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the earner failed (exit " << WEXITSTATUS(status) << ")";
    while (::read(fds[0], &ack, sizeof ack) == sizeof ack) lastAcked = ack;
    ::close(fds[0]);

    PrefsStore store(path);
    ASSERT_EQ(store.status(), PrefsOpenStatus::Opened) << store.StatusLine();
    const int money = store.GetInt(keys.moneyKey, -1);
    if (store.GetString(keys.moneyDigestKey) != SaltedMd5(std::to_string(money))) ++digestFailures;
    if (money == lastAcked + kReward) {
      ++inFlightKept;  // the write in flight had committed; the next run goes on from it
      lastAcked = money;
    } else if (money != lastAcked) {
      ++lost;
    }
  }
  std::printf("money kills: %d runs, %d in-flight writes committed, %d lost, %d digest failures\n", runs,
              inFlightKept, lost, digestFailures);
  EXPECT_EQ(lost, 0) << "acknowledged money values lost";
  EXPECT_EQ(digestFailures, 0) << "stored money failing its digest";

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "ok");
  sqlite3_finalize(q);
  sqlite3_close(db);
}

}  // namespace
}  // namespace zn
