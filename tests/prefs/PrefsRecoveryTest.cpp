/*
 * Covers what PrefsStore does when its file is damaged, holds rows it cannot read, or cannot be
 * written. A damaged file is moved aside and replaced by an empty store, a strange row is skipped
 * alone, and a failed write stays in memory until a later write gets through. Files are prepared
 * with raw bytes or direct SQLite calls, then opened by the store, and the result is judged by its
 * status, its log lines and a reopen. Each store must be closed before its file is inspected or
 * opened again, hence the many inner scopes. Tests that change process-wide limits or the user run
 * in a child process.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/prefs/TempDir.h"

namespace zn {
namespace {

// A real store with enough rows to span many pages, closed cleanly.
std::string MakeFullStore(const std::string& path) {
  {
    // The scope closes the store before the file is read, so the returned bytes are those of a
    // finished database.
    PrefsStore store(path);
    // 400 values of 120 characters are 48,000 bytes of text alone, more than eleven pages of 4096
    // bytes.
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(120, 'a' + i % 26));
  }
  return test::ReadAll(path);
}

// Goes around PrefsStore, so it can leave tables and rows the store itself would not write. It
// also works on an existing store, which the strange-row test uses. A failed ASSERT here leaves
// only this helper, not the calling test.
void MakeForeignDatabase(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// One way to spoil a store. make is a plain function pointer, so the lambdas below cannot capture,
// and name also becomes part of the test's name.
struct CorruptCase {
  const char* name;
  // Leaves an unreadable store at path.
  void (*make)(const std::string& path);
};

const CorruptCase kCorruptCases[] = {
    {"garbage bytes",
     [](const std::string& p) {
       // A fixed seed gives the same garbage in each run.
       std::mt19937 rng(7);
       std::string bytes(16384, '\0');
       for (char& c : bytes) c = static_cast<char>(rng());
       test::WriteAll(p, bytes);
     }},
    {"text file", [](const std::string& p) { test::WriteAll(p, "money=250\nhealth=100\n"); }},
    {"truncated to half",
     [](const std::string& p) {
       // The header survives and still describes a database twice this long, so checking the first
       // bytes alone would not reveal the damage.
       const std::string full = MakeFullStore(p);
       test::WriteAll(p, full.substr(0, full.size() / 2));
     }},
    {"truncated inside the header",
     [](const std::string& p) {
       // 60 bytes end inside SQLite's 100-byte file header, after the signature that opens it.
       const std::string full = MakeFullStore(p);
       test::WriteAll(p, full.substr(0, 60));
     }},
    {"page overwritten",
     [](const std::string& p) {
       std::string full = MakeFullStore(p);
       // Overwrites the third page (bytes 8192 to 12287) and leaves the header and the schema page
       // as they were, so the damage lies in the body of the file.
       for (size_t i = 4096 * 2; i < 4096 * 3 && i < full.size(); ++i) full[i] = static_cast<char>(0xA5);
       test::WriteAll(p, full);
     }},
    {"another program's database",
     [](const std::string& p) {
       // A perfectly valid database, but without the prefs table: it is treated like a damaged
       // one, moved aside rather than extended with a new table.
       MakeForeignDatabase(p, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1);");
     }},
    {"table of the right name with other columns",
     [](const std::string& p) { MakeForeignDatabase(p, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value);"); }},
    // Damage to the header or the schema page of a real store, which SQLite itself does not
    // call corrupt: an emptied schema page reads as a database with no tables at all.
    {"schema page emptied",
     [](const std::string& p) {
       std::string full = MakeFullStore(p);
       // Makes sure that the file has pages beyond the first; they are what sets it apart from a
       // new database once its schema looks empty.
       ASSERT_GT(full.size(), 4096u * 4);
       full[103] = full[104] = '\0';  // page 1's cell count (its b-tree header follows the 100-byte file header)
       test::WriteAll(p, full);
     }},
    {"schema page emptied and the application id lost",
     [](const std::string& p) {
       std::string full = MakeFullStore(p);
       full[103] = full[104] = '\0';
       // Bytes 68 to 71 of the header hold the application id. With it gone as well, the file no
       // longer says whose it is, yet it must not pass for a fresh store.
       for (int i = 68; i < 72; ++i) full[static_cast<size_t>(i)] = '\0';
       test::WriteAll(p, full);
     }},
    {"schema format zeroed",
     [](const std::string& p) {
       std::string full = MakeFullStore(p);
       // Bytes 44 to 47 are the schema format number, which is not zero in a database that has
       // tables.
       for (int i = 44; i < 48; ++i) full[static_cast<size_t>(i)] = '\0';
       test::WriteAll(p, full);
     }},
    {"write version above 2",
     [](const std::string& p) {
       std::string full = MakeFullStore(p);
       // Byte 18 is the write version. SQLite opens a file with a value above 2 for reading only,
       // so the store could be read but not saved to.
       full[18] = 3;
       test::WriteAll(p, full);
     }},
    {"read version above 2",
     [](const std::string& p) {
       std::string full = MakeFullStore(p);
       // Byte 19 is the read version; with a value above 2 SQLite refuses to read the file.
       full[19] = 3;
       test::WriteAll(p, full);
     }},
    {"garbage with write-ahead log",
     [](const std::string& p) {
       // The log beside the main file has to move with it, or it would be left next to the fresh
       // store under the name SQLite looks for.
       test::WriteAll(p, std::string(8192, 'Z'));
       test::WriteAll(p + "-wal", std::string(4096, 'W'));
     }},
};

// Runs the same recovery check once for each entry of kCorruptCases.
class CorruptStoreTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptStoreTest, IsMovedAsideAndPlayStartsFresh) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  GetParam().make(path);
  // Taken before the store is opened, because opening is what moves the file away.
  const std::string before = test::ReadAll(path);
  const bool hadWal = std::filesystem::exists(path + "-wal");
  const std::string walBefore = hadWal ? test::ReadAll(path + "-wal") : "";

  {
    LogCapture log;
    PrefsStore store(path);
    EXPECT_EQ(store.status(), PrefsOpenStatus::Recovered);
    // One recovery gives one log line, and StatusLine repeats it word for word.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("moved it to " + path + ".corrupt-"), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(store.StatusLine(), log.Lines()[0]);
    EXPECT_EQ(store.Count(), 0u);
    // The fresh store is empty, so the caller's default comes back.
    EXPECT_EQ(store.GetInt("health", 100), 100);
    // The new store must also take writes; this value is looked for after the reopen below.
    EXPECT_TRUE(store.SetInt("money", 250));
  }

  const auto moved = dir.Entries("prefs.sqlite.corrupt-");
  ASSERT_EQ(moved.size(), hadWal ? 2u : 1u);
  std::string mainCopy;
  // Entries come back without a role, so the main copy is found as the one without "-wal" in its
  // name.
  for (const auto& n : moved)
    if (n.find("-wal") == std::string::npos) mainCopy = n;
  EXPECT_EQ(test::ReadAll(dir.File(mainCopy)), before) << "the bad file is kept byte for byte";
  if (hadWal) {
    // The log copy is named after the main copy plus "-wal", so SQLite would still pair the two.
    EXPECT_EQ(test::ReadAll(dir.File(mainCopy + "-wal")), walBefore);
  }

  LogCapture log;
  PrefsStore reopened(path);
  // Recovery happens once: the replacement opens as an ordinary store and logs nothing.
  EXPECT_EQ(reopened.status(), PrefsOpenStatus::Opened);
  EXPECT_EQ(reopened.GetInt("money"), 250);
  EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CorruptStoreTest, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) {
                           std::string n;
                           // Test names may hold only letters, digits and underscores, so "page
                           // overwritten" becomes "page_overwritten". Two case names that differ
                           // only in punctuation would collide.
                           for (const char* c = info.param.name; *c; ++c) n += std::isalnum(*c) ? *c : '_';
                           return n;
                         });

TEST(CorruptStore, RepeatedRecoveriesNeverOverwriteEarlierCopies) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  for (int i = 0; i < 3; ++i) {
    // Each round overwrites the store made by the round before with its own text, so the copies
    // can be told apart.
    test::WriteAll(path, "bad " + std::to_string(i));
    LogCapture log;
    PrefsStore store(path);
    EXPECT_EQ(store.status(), PrefsOpenStatus::Recovered);
  }
  const auto moved = dir.Entries("prefs.sqlite.corrupt-");
  ASSERT_EQ(moved.size(), 3u);
  std::set<std::string> contents;
  // Comparing a set ignores the order of the entries; a copy that replaced another would leave a
  // text missing.
  for (const auto& n : moved) contents.insert(test::ReadAll(dir.File(n)));
  EXPECT_EQ(contents, (std::set<std::string>{"bad 0", "bad 1", "bad 2"}));
}

TEST(CorruptStore, EmptyFileIsAFreshStoreNotACorruptOne) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  test::WriteAll(path, "");
  PrefsStore store(path);
  // Nothing can be lost from a file of zero bytes, so it counts as Created and no copy is made.
  EXPECT_EQ(store.status(), PrefsOpenStatus::Created);
  EXPECT_TRUE(dir.Entries("prefs.sqlite.corrupt-").empty());
}

// Files SQLite has only begun are new, whatever their size: nothing was ever stored in them.
TEST(CorruptStore, FilesWithNothingEverStoredAreFreshStores) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
  };
  // The second file is made by setting the journal mode alone: SQLite writes its header page, but
  // no table exists yet. Unlike the emptied schema page above, there are no further pages that
  // speak of lost data.
  const Case cases[] = {
      {"empty file", [](const std::string& p) { test::WriteAll(p, ""); }},
      {"header page only, as a creation cut short leaves it",
       [](const std::string& p) { MakeForeignDatabase(p, "PRAGMA journal_mode=WAL;"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    c.make(path);
    LogCapture log;
    {
      PrefsStore store(path);
      EXPECT_EQ(store.status(), PrefsOpenStatus::Created);
      EXPECT_TRUE(store.SetInt("money", 3));
    }
    // Starting on such a file is normal and must not look like a recovery in the log.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(dir.Entries("prefs.sqlite.corrupt-").empty());
    EXPECT_EQ(PrefsStore(path).GetInt("money"), 3);
  }
}

// Rows a store of this version cannot read, written by hand (as another version of the game or
// a bit flip in a value would leave them): each costs its own value and one line, never the
// profile.
TEST(StrangeRows, EachIsSkippedWithOneLineAndTheRestIsKept) {
  struct Row {
    const char* key;
    const char* insert;  // the raw row
    const char* why;     // what its line says
  };
  // The columns are key, kind and value. Kind 0 is an integer, so text in it is refused, and
  // 1099511627776 is 2^40, far above the 32-bit maximum of 2147483647.
  const Row rows[] = {
      {"kind seven", "INSERT INTO prefs VALUES ('kind seven', 7, 1)", "unknown kind 7"},
      {"kind minus one", "INSERT INTO prefs VALUES ('kind minus one', -1, 1)", "unknown kind -1"},
      {"kind as text", "INSERT INTO prefs VALUES ('kind as text', 'int', 1)", "kind that is not a number"},
      {"int holding text", "INSERT INTO prefs VALUES ('int holding text', 0, 'ten')", "not of its kind"},
      {"int beyond 32 bits", "INSERT INTO prefs VALUES ('int beyond 32 bits', 0, 1099511627776)", "beyond 32 bits"},
  };
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  {
    PrefsStore store(path);
    store.SetInt("money", 1200);
    store.SetString("name", "GG");
    store.SetFloat("volume", 0.5f);
  }
  std::string sql = "PRAGMA ignore_check_constraints=1;";
  for (const Row& r : rows) sql += std::string(r.insert) + ";";
  MakeForeignDatabase(path, sql.c_str());

  LogCapture log;
  {
    PrefsStore store(path);
    EXPECT_EQ(store.status(), PrefsOpenStatus::Opened);
    EXPECT_EQ(store.GetInt("money"), 1200);
    EXPECT_EQ(store.GetString("name"), "GG");
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    // Only the three good rows count; the five skipped ones are as absent as keys that were not
    // written.
    EXPECT_EQ(store.Count(), 3u);
    ASSERT_EQ(log.Lines().size(), std::size(rows));
    for (const Row& r : rows) {
      SCOPED_TRACE(r.key);
      EXPECT_FALSE(store.HasKey(r.key));
      // The quotes are part of the search text, so a key is matched as a whole name and not as a
      // piece of a longer message.
      EXPECT_EQ(log.Count(std::string("\"") + r.key + "\""), 1);
      for (const std::string& line : log.Lines()) {
        if (line.find(std::string("\"") + r.key + "\"") != std::string::npos) {
          EXPECT_NE(line.find(r.why), std::string::npos) << line;
        }
      }
    }
    // The bad row is still in the file under this key, so the write has to replace it; the reopen
    // below shows that it did.
    EXPECT_TRUE(store.SetInt("kind seven", 4)) << "a skipped key can be written again";
  }
  EXPECT_TRUE(dir.Entries("prefs.sqlite.corrupt-").empty()) << "the profile stays where it is";
  PrefsStore reopened(path);
  EXPECT_EQ(reopened.GetInt("kind seven"), 4);
  EXPECT_EQ(reopened.GetInt("money"), 1200);
}

TEST(DiskFailure, UnwritablePlaceKeepsPlayingFromMemoryAndRetries) {
  test::TempDir dir;
  const std::string folder = dir.File("data");
  // A plain file in the folder's place makes creating the store fail for root too, which
  // permissions alone would not.
  test::WriteAll(folder, "a file where the folder should be");
  const std::string path = folder + "/prefs.sqlite";

  LogCapture log;
  // Held by pointer so that the test can close the store midway, before it reopens the path.
  auto store = std::make_unique<PrefsStore>(path);
  EXPECT_EQ(store->status(), PrefsOpenStatus::MemoryOnly);
  // false means "not on disk", not "refused": the value is kept and the reads below return it.
  EXPECT_FALSE(store->SetInt("money", 5));
  EXPECT_FALSE(store->SetString("name", "GG"));
  EXPECT_EQ(store->GetInt("money"), 5);
  EXPECT_EQ(store->GetString("name"), "GG");
  EXPECT_EQ(log.Count("cannot save to " + path), 1) << "logged once, not on every write";
  EXPECT_EQ(log.Lines().size(), 1u);

  // Clears the obstacle while the store is still running; the store is not told and finds out at
  // its next write.
  std::filesystem::remove(folder);
  std::filesystem::create_directory(folder);
  // This one write also carries the earlier ones to disk, as the money read after the reopen
  // proves.
  EXPECT_TRUE(store->SetInt("health", 80)) << "the next write retries and succeeds";
  EXPECT_TRUE(store->Persisted());
  EXPECT_EQ(log.Count("saving to " + path + " again"), 1);
  EXPECT_TRUE(store->DeleteKey("name"));
  // A second store on the same path is turned away, so the recovered store is protected like one
  // that opened normally.
  EXPECT_EQ(PrefsStore(path).status(), PrefsOpenStatus::Held) << "the retry took the lock too";

  store.reset();
  PrefsStore reopened(path);
  EXPECT_EQ(reopened.GetInt("money"), 5) << "writes held in memory were saved by the retry";
  EXPECT_EQ(reopened.GetInt("health"), 80);
  // The name was first held in memory, then saved by the retry and then deleted, and must not come
  // back on reopening.
  EXPECT_FALSE(reopened.HasKey("name"));
}

// At exit the store names the changes it could not save, and only when there were some.
TEST(DiskFailure, ChangesLostAtExitAreCountedAndNoneMeansNoLine) {
  // change runs on a store that cannot save; line is what its destructor should log.
  struct Case {
    const char* name;
    void (*change)(PrefsStore& store);
    const char* line;  // expected at exit, or nullptr for none
  };
  const Case cases[] = {
      {"nothing changed", [](PrefsStore&) {}, nullptr},
      {"only reads", [](PrefsStore& s) { (void)s.GetInt("money"); }, nullptr},
      {"two keys changed, one twice",
       [](PrefsStore& s) {
         // The count is by key, not by write: three writes to two keys make 2 changes.
         s.SetInt("money", 1);
         s.SetInt("money", 2);
         s.SetString("name", "GG");
       },
       "2 change(s) could not be saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string folder = dir.File("data");
    test::WriteAll(folder, "a file where the folder should be");
    LogCapture log;
    {
      // The inner scope destroys the store while the log is still being captured, because the line
      // is written at that moment.
      PrefsStore store(folder + "/prefs.sqlite");
      ASSERT_EQ(store.status(), PrefsOpenStatus::MemoryOnly);
      c.change(store);
    }
    // Looks for the wording common to any count, so a line saying "0 change(s)" would fail the
    // cases that expect none.
    EXPECT_EQ(log.Count("could not be saved"), c.line ? 1 : 0);
    if (c.line) {
      EXPECT_EQ(log.Count(c.line), 1);
    }
  }
}

// Runs body in a child process and returns its exit status (0 = every check held).
template <typename Body>
int InChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int code = body();
    // _exit does not flush stdio, so messages printed by the body would be lost without this.
    std::fflush(nullptr);
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by a signal becomes 100 plus its number, for example 109 for SIGKILL, which stays clear
  // of the codes the bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(DiskFailure, FullDiskKeepsChangesInMemoryUntilWritesWorkAgain) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  // The file-size limit makes every write to the disk fail, as a full disk does.
  const int code = InChild([&] {
    // A write past the limit raises SIGXFSZ, which would end the process; when ignored, the write
    // fails with an error that the store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    PrefsStore store(path);
    if (!store.SetInt("before", 1)) return 1;
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    // Only the soft limit is lowered, because a process without privileges may raise it again up
    // to the hard limit.
    const rlim_t soft = lim.rlim_cur;
    lim.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    // Counts the calls that report failure: a new integer, a large string and a delete must each
    // do so, which gives 3.
    int failures = 0;
    {
      LogCapture log;
      failures += store.SetInt("during", 2) ? 0 : 1;
      failures += store.SetString("big", std::string(100000, 'x')) ? 0 : 1;
      failures += store.DeleteKey("before") ? 0 : 1;
      if (failures != 3) return 2;
      // The changes hold in memory all the same, including the delete of a key that is still on
      // disk.
      if (store.GetInt("during") != 2 || store.GetString("big").size() != 100000 || store.HasKey("before")) return 3;
      if (log.Count("cannot save to") != 1) return 4;
      lim.rlim_cur = soft;
      ::setrlimit(RLIMIT_FSIZE, &lim);
      // A single successful write saves everything that was waiting; the parent checks this in a
      // new store after the child has exited.
      if (!store.SetInt("after", 3)) return 5;
      if (log.Count("again") != 1) return 6;
    }
    return 0;
  });
  ASSERT_EQ(code, 0);
  PrefsStore store(path);
  EXPECT_EQ(store.status(), PrefsOpenStatus::Opened);
  EXPECT_EQ(store.GetInt("during"), 2);
  EXPECT_EQ(store.GetString("big").size(), 100000u);
  // The delete made while the disk was "full" has reached the file too.
  EXPECT_FALSE(store.HasKey("before"));
  EXPECT_EQ(store.GetInt("after"), 3);
}

// Runs body in a child, as an unprivileged user when the tests run as root (root writes
// read-only files). kNoUnprivilegedUser: this machine cannot drop to one.
constexpr int kNoUnprivilegedUser = 77;
template <typename Body>
int AsUnprivileged(const test::TempDir& dir, Body body) {
  // Giving up root cannot be undone within a process, so it is done in a child that ends with the
  // body.
  return InChild([&] {
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      // The directory belongs to root at this point; handing it over lets the unprivileged user
      // create the store in it.
      if (::chown(dir.path().c_str(), kNobody, kNobody) != 0) return kNoUnprivilegedUser;
      // The group must change first: after setuid the process no longer has the right to change
      // it.
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return kNoUnprivilegedUser;
    }
    return body();
  });
}

TEST(DiskFailure, ReadOnlyFileIsReadAndWritesWaitInMemory) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite");
  namespace fs = std::filesystem;
  const int code = AsUnprivileged(dir, [&] {
    { PrefsStore(path).SetInt("money", 70); }
    // The file becomes readable only, and the next line also stops new files in its folder, so
    // neither the database nor a journal beside it can be written.
    fs::permissions(path, fs::perms::owner_read);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    PrefsStore store(path);
    // MemoryOnly does not mean empty: the saved 70 is still loaded, and only saving is impossible.
    if (store.status() != PrefsOpenStatus::MemoryOnly) return 1;
    if (store.GetInt("money") != 70) return 2;
    // Both writes run, since the first is expected to return false; a true from either is the
    // failure.
    if (store.SetInt("money", 71) || store.SetInt("armor", 50)) return 3;
    if (store.GetInt("money") != 71) return 4;
    if (log.Count("cannot save to") != 1 || log.Lines().size() != 1) return 5;
    // Gives the folder and the file back their write permission, after which the next write
    // triggers the retry.
    fs::permissions(dir.path(), fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    if (!store.SetInt("health", 50)) return 6;
    return 0;
  });
  // The child's skip code is looked at first, so a machine that cannot change user skips the test
  // instead of failing it.
  if (code == kNoUnprivilegedUser) GTEST_SKIP() << "cannot run as an unprivileged user here";
  ASSERT_EQ(code, 0);
  PrefsStore store(path);
  // 71 shows that the newer value from memory replaced the 70 on disk.
  EXPECT_EQ(store.GetInt("money"), 71);
  EXPECT_EQ(store.GetInt("armor"), 50);
  EXPECT_EQ(store.GetInt("health"), 50);
}

}  // namespace
}  // namespace zn
