/*
 * Uses real child processes to check what a PrefsStore keeps when its process is killed, and what
 * a second process gets while the first still has the file. Pipes set the order of events: the
 * child reports only after the store has answered, and the parent acts on those reports. In the
 * kill test the parent opens the store after the child has been reaped, so the two do not compete
 * for it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <random>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "tests/prefs/TempDir.h"

namespace zn {
namespace {

// The parent kills after at most half of these acknowledgements, which normally leaves the child
// in the middle of its writes.
constexpr int kWrites = 3000;

// The largest step is 2999 * 7 = 20993, below the 100000 between runs, so a value belongs to one
// run and one key.
int Expected(int run, int i) { return run * 100000 + i * 7; }
std::string Key(int i) { return std::string("k").append(std::to_string(i)); }

// The child writes keys one by one and reports each write after the store acknowledged it.
[[noreturn]] void Writer(const std::string& path, int run, int ackFd) {
  // Opened after the fork, in the child itself, because an SQLite connection must not be carried
  // across a fork.
  PrefsStore store(path);
  for (int i = 0; i < kWrites; ++i) {
    // Keys 4, 9, 14 and so on are strings and the rest integers, so both kinds are exposed to the
    // kill. The check in the parent uses the same rule.
    const bool ok = (i % 5 == 4) ? store.SetString(Key(i), std::to_string(Expected(run, i)))
                                 : store.SetInt(Key(i), Expected(run, i));
    // Leaves by _exit so that the child does not run the exit handlers of the test process it was
    // forked from; the codes tell a failed write (3) from a broken pipe (4).
    if (!ok) ::_exit(3);
    const std::int32_t ack = i;
    if (::write(ackFd, &ack, sizeof ack) != sizeof ack) ::_exit(4);
  }
  for (;;) ::pause();  // only if the parent was slow to kill: it still kills us here
}

TEST(PrefsProcesses, SigkillLosesNoAcknowledgedWrite) {
  // The fixed seed repeats the chosen kill points from run to run; the scheduling of the two
  // processes still varies.
  std::mt19937 rng(20261223);
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    test::TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Writer(path, run, fds[1]);
    }
    ::close(fds[1]);

    // Kill after a random number of acknowledgements, a random few microseconds later.
    const int killAfter = std::uniform_int_distribution<int>(1, kWrites / 2)(rng);
    const int delayUs = std::uniform_int_distribution<int>(0, 400)(rng);
    int acked = 0;
    std::int32_t ack = 0;
    // Acknowledgements arrive as 0, 1, 2 and so on, so the count doubles as the next expected
    // index. The loop also ends at end of file, when the child has died early.
    while (acked < killAfter && ::read(fds[0], &ack, sizeof ack) == sizeof ack) {
      ASSERT_EQ(ack, acked);
      ++acked;
    }
    ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal exit means that the writer gave up by itself, so the run would prove nothing about
    // kills.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed (exit " << WEXITSTATUS(status) << ")";
    while (::read(fds[0], &ack, sizeof ack) == sizeof ack) ++acked;  // acknowledged before the kill
    ::close(fds[0]);

    PrefsStore store(path);
    ASSERT_EQ(store.status(), PrefsOpenStatus::Opened) << store.StatusLine();
    for (int i = 0; i < acked; ++i) {
      if (i % 5 == 4)
        ASSERT_EQ(store.GetString(Key(i)), std::to_string(Expected(run, i))) << Key(i) << " of " << acked;
      else
        ASSERT_EQ(store.GetInt(Key(i), -1), Expected(run, i)) << Key(i) << " of " << acked;
    }
    // At most the one write in flight when the kill landed is there beyond the acknowledged ones.
    EXPECT_LE(store.Count(), static_cast<size_t>(acked) + 1);
    // With the upper bound above, allows exactly acked or acked + 1 keys.
    EXPECT_GE(store.Count(), static_cast<size_t>(acked));
  }
}

TEST(PrefsProcesses, StoreOfARunningCopyIsHeldUntilItQuits) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  int up[2], down[2];
  ASSERT_EQ(::pipe(up), 0);
  ASSERT_EQ(::pipe(down), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child keeps its store open while blocked on the second pipe, so the parent decides when
  // the file is released.
  if (pid == 0) {
    PrefsStore store(path);
    const char ready = store.SetInt("money", 300) ? 'y' : 'n';
    if (::write(up[1], &ready, 1) != 1) ::_exit(2);
    char quit = 0;
    if (::read(down[0], &quit, 1) != 1) ::_exit(3);
    ::_exit(0);
  }
  char ready = 0;
  // Waiting for this byte makes sure that the child has the store before the second open is tried.
  ASSERT_EQ(::read(up[0], &ready, 1), 1);
  ASSERT_EQ(ready, 'y');
  {
    PrefsStore second(path);
    // A store in use is reported as Held, not as damaged: its keys are not visible here and, as
    // checked below, the file is not moved aside.
    EXPECT_EQ(second.status(), PrefsOpenStatus::Held) << second.StatusLine();
    EXPECT_FALSE(second.HasKey("money"));
  }
  EXPECT_TRUE(dir.Entries("prefs.sqlite.corrupt").empty());
  const char quit = 'q';
  ASSERT_EQ(::write(down[1], &quit, 1), 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);

  // Opens normally once the child is gone, and shows that the refused open left the money intact.
  PrefsStore after(path);
  EXPECT_EQ(after.status(), PrefsOpenStatus::Opened);
  EXPECT_EQ(after.GetInt("money"), 300);
}

}  // namespace
}  // namespace zn
