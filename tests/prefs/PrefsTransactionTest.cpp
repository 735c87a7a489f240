/*
 * Checks when grouped writes become visible in the file, by comparing two views of the same data.
 * The store's own getters show pending changes, while OnDisk() opens a separate read-only
 * connection and sees committed rows only. The tests cover nested groups, a group committed by the
 * end of its scope, and a commit that fails and is made good by a later write.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <string>

#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsTransaction.h"
#include "tests/prefs/TempDir.h"

namespace zn {
namespace {

// What another reader of the file sees: the committed value of key, or "-" when absent.
std::string OnDisk(const std::string& path, const char* key) {
  sqlite3* db = nullptr;
  // "?" survives only if opening or preparing fails, which keeps such a failure apart from "-" for
  // a missing row.
  std::string out = "?";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &q, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
      // The column text belongs to the statement, so it is copied into out before the finalize
      // below frees it.
      out = sqlite3_step(q) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(q, 0)) : "-";
    }
    sqlite3_finalize(q);
  }
  // SQLite usually hands back a handle even when opening fails, so the close is done on both
  // paths. It follows the finalize because sqlite3_close refuses while statements are open.
  sqlite3_close(db);
  return out;
}

TEST(PrefsTransaction, GroupReachesTheDiskOnlyWhenTheOutermostCommits) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  PrefsStore store(path);
  store.SetInt("a", 1);
  {
    PrefsTransaction outer(store);
    store.SetInt("a", 2);
    store.SetString("b", "two");
    EXPECT_EQ(store.GetInt("a"), 2) << "reads see the change at once";
    {
      PrefsTransaction inner(store);
      store.SetInt("c", 3);
      // True here does not mean the data is on disk: the OnDisk check of "c" below still finds
      // nothing until the outer commit.
      EXPECT_TRUE(inner.Commit());
    }
    store.DeleteKey("gone");
    EXPECT_EQ(OnDisk(path, "a"), "1") << "nothing of the group is on disk before the commit";
    EXPECT_EQ(OnDisk(path, "b"), "-");
    EXPECT_EQ(OnDisk(path, "c"), "-") << "an inner commit waits for the outer one";
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(OnDisk(path, "a"), "2");
  EXPECT_EQ(OnDisk(path, "b"), "two");
  EXPECT_EQ(OnDisk(path, "c"), "3");
}

TEST(PrefsTransaction, ScopeEndCommitsAndClearingInsideAGroupKeepsLaterWrites) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  {
    PrefsStore store(path);
    store.SetInt("old", 5);
    {
      PrefsTransaction tx(store);
      store.DeleteAll();
      store.SetInt("new", 6);
      // The clearing is held back like any other write, so other readers still see the old row
      // while the group is open.
      EXPECT_EQ(OnDisk(path, "old"), "5");
    }
    EXPECT_FALSE(store.InTransaction());
    EXPECT_EQ(OnDisk(path, "old"), "-");
    EXPECT_EQ(OnDisk(path, "new"), "6");
  }
  PrefsStore again(path);
  EXPECT_FALSE(again.HasKey("old"));
  EXPECT_EQ(again.GetInt("new"), 6);
}

TEST(PrefsTransaction, GroupThatMeetsAFullDiskIsKeptAndWrittenWholeLater) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  // The file size limit applies to the whole process, so it is lowered in a child only. The child
  // reports through its exit code, where 2, 3 and 4 each name the check that failed.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Writing past the limit raises SIGXFSZ, which kills the process by default. With the signal
    // ignored, the write returns an error that SQLite can report.
    std::signal(SIGXFSZ, SIG_IGN);
    PrefsStore store(path);
    store.SetInt("money", 1);
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    // Only the soft limit is changed; the hard limit stays, so the process may raise the soft one
    // again later.
    const rlim_t soft = lim.rlim_cur;
    lim.rlim_cur = 0;  // every write to the disk fails, as on a full disk
    ::setrlimit(RLIMIT_FSIZE, &lim);
    store.BeginTransaction();
    store.SetInt("money", 2);
    store.SetString("digest", std::string(50000, 'd'));
    if (store.CommitTransaction()) ::_exit(2);
    if (store.GetInt("money") != 2) ::_exit(3);
    lim.rlim_cur = soft;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    // _exit runs no destructors, so the store gets no closing write and the child does not delete
    // the folder the parent still reads. What the parent finds was written by this call at the
    // latest.
    if (!store.SetInt("later", 3)) ::_exit(4);  // the next write brings the kept group along
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The exit code is meaningful only if the child ended by itself and not through a signal.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(OnDisk(path, "money"), "2");
  EXPECT_EQ(OnDisk(path, "digest").size(), 50000u);
  EXPECT_EQ(OnDisk(path, "later"), "3");
}

}  // namespace
}  // namespace zn
