/*
 * Runs PrefsStore against real SQLite files and checks typed values, deletes, exclusive opening
 * and path handling. The fixture tests start from one open store in a fresh temp folder and call
 * Reopen() to drop what the object holds in memory, so later reads depend on what reached the
 * file. Two tests loop over the same checks, first on the store that wrote and then on a reopened
 * one. The PrefsStorePaths tests build their own stores, because there the path itself is under
 * test.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/DefaultPrefsPath.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/prefs/TempDir.h"

namespace zn {
namespace {

class PrefsStoreTest : public ::testing::Test {
 protected:
  // The old store is destroyed before the new one is built. A plain assignment would construct the
  // new store first, while the old one still held the file, and it would come up as Held.
  void Reopen() {
    store.reset();
    store = std::make_unique<PrefsStore>(path);
  }
  // Declaration order matters: path needs dir, and store needs path. Destruction runs in reverse,
  // so the store closes its file before the folder is removed.
  test::TempDir dir;
  std::string path = dir.File("prefs.sqlite");
  std::unique_ptr<PrefsStore> store = std::make_unique<PrefsStore>(path);
};

TEST_F(PrefsStoreTest, FreshStoreIsCreatedEmpty) {
  EXPECT_EQ(store->status(), PrefsOpenStatus::Created);
  EXPECT_TRUE(store->Persisted());
  EXPECT_EQ(store->Count(), 0u);
  EXPECT_FALSE(store->HasKey("money"));
  Reopen();
  EXPECT_EQ(store->status(), PrefsOpenStatus::Opened);
}

TEST_F(PrefsStoreTest, ValuesSurviveReopenExactly) {
  // The explicit length 4 keeps the zero byte and what follows it; built from the literal alone,
  // the string would end after "a".
  const std::string binary("a\0b\xff", 4);
  EXPECT_TRUE(store->SetInt("money", 1500));
  EXPECT_TRUE(store->SetInt("min", std::numeric_limits<int>::min()));
  EXPECT_TRUE(store->SetInt("max", std::numeric_limits<int>::max()));
  EXPECT_TRUE(store->SetFloat("stamina", 1.1f));
  // 1e-40f lies below the smallest normal float (about 1.18e-38), so it is lost if any step of the
  // round trip flushes subnormals to zero.
  EXPECT_TRUE(store->SetFloat("tiny", 1e-40f));
  // A float without a fraction must come back as a float. If it returned as an integer, the read
  // below would give its default 0.0f instead of 2.0f.
  EXPECT_TRUE(store->SetFloat("whole", 2.0f));
  EXPECT_TRUE(store->SetString("LastGiftDate", "Tuesday, 22 December 2026"));
  EXPECT_TRUE(store->SetString("empty", ""));
  EXPECT_TRUE(store->SetString("bytes", binary));
  EXPECT_TRUE(store->SetString("", "empty key"));
  EXPECT_TRUE(store->SetString("numeric text", "123"));
  // Pass 0 reads from the store that did the writing; the Reopen() at the end of the body makes
  // pass 1 read what the file kept.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "from the cache" : "after reopening");
    EXPECT_EQ(store->GetInt("money"), 1500);
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetFloat("stamina"), 1.1f);
    EXPECT_EQ(store->GetFloat("tiny"), 1e-40f);
    EXPECT_EQ(store->GetFloat("whole", 0.0f), 2.0f);
    EXPECT_EQ(store->GetString("LastGiftDate"), "Tuesday, 22 December 2026");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "x"), "");
    EXPECT_EQ(store->GetString("bytes"), binary);
    EXPECT_EQ(store->GetString(""), "empty key");
    EXPECT_EQ(store->GetString("numeric text"), "123");
    EXPECT_EQ(store->GetInt("numeric text", -1), -1) << "text stays text";
    // Eleven distinct keys were written above, and the empty key counts as one of them.
    EXPECT_EQ(store->Count(), 11u);
    Reopen();
  }
}

TEST_F(PrefsStoreTest, WrongTypeOrMissingKeyGivesTheCallersDefault) {
  store->SetInt("i", 7);
  store->SetFloat("f", 0.5f);
  store->SetString("s", "7");
  for (int pass = 0; pass < 2; ++pass) {
    // The defaults differ from what a conversion would give: 0.5f would turn into 0 and "7" into
    // 7, so -1 and -2 prove that nothing was converted.
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetInt("s", -2), -2);
    EXPECT_EQ(store->GetInt("missing", 100), 100);
    EXPECT_EQ(store->GetFloat("i", 1.0f), 1.0f);
    EXPECT_EQ(store->GetFloat("s", -5.0f), -5.0f);
    EXPECT_EQ(store->GetFloat("missing", 0.01f), 0.01f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetString("f", "d"), "d");
    EXPECT_EQ(store->GetString("missing", "d"), "d");
    EXPECT_TRUE(store->HasKey("i") && store->HasKey("f") && store->HasKey("s"));
    Reopen();
  }
}

TEST_F(PrefsStoreTest, WritingAnotherTypeReplacesTheValue) {
  store->SetInt("k", 1);
  store->SetString("k", "one");
  Reopen();
  EXPECT_EQ(store->GetInt("k", -1), -1);
  EXPECT_EQ(store->GetString("k"), "one");
  store->SetFloat("k", 3.5f);
  Reopen();
  EXPECT_EQ(store->GetString("k", "gone"), "gone");
  EXPECT_EQ(store->GetFloat("k"), 3.5f);
  // An int, a string and a float were written under the same key, yet one entry remains, so a key
  // is unique across types.
  EXPECT_EQ(store->Count(), 1u);
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAllReachTheDisk) {
  for (const char* k : {"a", "b", "c"}) store->SetInt(k, 1);
  EXPECT_TRUE(store->DeleteKey("b"));
  // Deleting an absent key counts as success.
  EXPECT_TRUE(store->DeleteKey("never there"));
  Reopen();
  EXPECT_TRUE(store->HasKey("a"));
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_EQ(store->GetInt("b", 9), 9);
  EXPECT_TRUE(store->DeleteAll());
  EXPECT_EQ(store->Count(), 0u);
  Reopen();
  EXPECT_EQ(store->Count(), 0u);
  // A write after DeleteAll() and a reopen shows that clearing leaves a usable store behind.
  store->SetInt("a", 2);
  Reopen();
  EXPECT_EQ(store->GetInt("a"), 2);
}

TEST_F(PrefsStoreTest, KeysAndValuesAreDataNeverSql) {
  const char* hostile[] = {
      "'); DROP TABLE prefs; --", "key' OR '1'='1", "\"quoted\"", "semi;colon", "?1", "back\\slash", "x\nnewline",
  };
  for (const char* k : hostile) {
    ASSERT_TRUE(store->SetString(k, k)) << k;
    ASSERT_TRUE(store->SetString(std::string("v_") + k, std::string("'); DELETE FROM prefs; --") + k));
  }
  store->SetInt("key", 5);
  // Pasted into a quoted SQL condition, this key would read key = 'key' OR '1'='1' and match every
  // row. The survival of "key" with 5 shows that it is compared as plain text.
  store->DeleteKey("key' OR '1'='1");
  Reopen();
  EXPECT_EQ(store->status(), PrefsOpenStatus::Opened);
  EXPECT_EQ(store->GetInt("key"), 5);
  EXPECT_FALSE(store->HasKey("key' OR '1'='1"));
  for (const char* k : hostile) {
    if (std::string(k) == "key' OR '1'='1") continue;
    EXPECT_EQ(store->GetString(k), k);
  }
  // The seven strings gave 14 entries, one each as a key and one each with "v_" in front. One was
  // deleted and "key" was added, so the total is 14 again.
  EXPECT_EQ(store->Count(), 2u * std::size(hostile));
}

TEST_F(PrefsStoreTest, SecondOpenWhileHeldIsReportedNotCorrupt) {
  store->SetInt("money", 10);
  {
    // The capture starts before the second store is built, so it covers the opening as well as the
    // refused write.
    LogCapture log;
    PrefsStore second(path);
    EXPECT_EQ(second.status(), PrefsOpenStatus::Held);
    EXPECT_NE(second.StatusLine().find("in use by another running copy"), std::string::npos) << second.StatusLine();
    EXPECT_NE(second.StatusLine().find(path), std::string::npos);
    EXPECT_FALSE(second.HasKey("money")) << "a held store is not read";
    EXPECT_FALSE(second.SetInt("money", 99));
    EXPECT_FALSE(second.Persisted());
    EXPECT_TRUE(log.Lines().empty()) << "the program prints the line, not the library";
  }
  // A file that is merely held must not be taken for a damaged one and set aside under a .corrupt
  // name.
  EXPECT_EQ(dir.Entries("prefs.sqlite.corrupt").size(), 0u);
  EXPECT_TRUE(store->SetInt("money", 20));
  Reopen();  // the lock went with the first store
  EXPECT_EQ(store->status(), PrefsOpenStatus::Opened);
  EXPECT_EQ(store->GetInt("money"), 20);
}

TEST_F(PrefsStoreTest, FileLockedByAnotherProgramIsBusyNotACopyOfTheGame) {
  store->SetInt("money", 10);
  // The store has to let go of the file first, or the other connection could not get its exclusive
  // lock.
  store.reset();
  // Another program keeps the file locked (a backup tool, a database browser).
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // BEGIN EXCLUSIVE takes the lock at once instead of at the first write. The test stops here on
  // failure, since without the lock the checks below would prove nothing.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(other);
  {
    LogCapture log;
    PrefsStore second(path);
    EXPECT_EQ(second.status(), PrefsOpenStatus::Busy);
    EXPECT_NE(second.StatusLine().find("busy"), std::string::npos) << second.StatusLine();
    EXPECT_EQ(second.StatusLine().find("running copy"), std::string::npos) << second.StatusLine();
    EXPECT_NE(second.StatusLine().find(path), std::string::npos);
    EXPECT_FALSE(second.SetInt("money", 99));
    EXPECT_FALSE(second.Persisted());
    EXPECT_TRUE(log.Lines().empty()) << "the program prints the line, not the library";
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  // In exclusive locking mode COMMIT does not release the file lock; closing the connection does,
  // so this must come before Reopen().
  sqlite3_close(other);
  EXPECT_TRUE(dir.Entries("prefs.sqlite.corrupt").empty());
  Reopen();
  EXPECT_EQ(store->status(), PrefsOpenStatus::Opened);
  EXPECT_EQ(store->GetInt("money"), 10);
}

TEST(PrefsStorePaths, MissingParentFoldersAreMade) {
  test::TempDir dir;
  const std::string path = dir.File("a/b/c/prefs.sqlite");
  {
    // The inner scope closes this store before the same path is opened again below.
    PrefsStore store(path);
    EXPECT_EQ(store.status(), PrefsOpenStatus::Created);
    EXPECT_TRUE(store.SetInt("x", 1));
  }
  PrefsStore again(path);
  EXPECT_EQ(again.GetInt("x"), 1);
}

TEST(PrefsStorePaths, EmptyPathKeepsEverythingInMemory) {
  PrefsStore store("");
  EXPECT_EQ(store.status(), PrefsOpenStatus::MemoryOnly);
  // The setter returns false because nothing was persisted, yet the value can be read back from
  // memory.
  EXPECT_FALSE(store.SetInt("x", 3));
  EXPECT_EQ(store.GetInt("x"), 3);
  EXPECT_FALSE(store.Persisted());
}

TEST(PrefsStorePaths, DefaultPathIsInTheUserDataFolder) {
  test::TempDir home;
  const char* oldData = std::getenv("XDG_DATA_HOME");
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string saved = oldData ? oldData : "";
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  const std::string p = DefaultPrefsPath();
  // The environment is restored before the checks, and a variable that was not set is removed
  // again rather than left empty.
  if (oldData) ::setenv("XDG_DATA_HOME", saved.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(p, (home.path() / "Zarnet" / "Zarnet" / "prefs.sqlite").string());
  // The temp folder starts out empty, so the directory exists only because DefaultPrefsPath() made
  // it.
  EXPECT_TRUE(std::filesystem::is_directory(home.path() / "Zarnet" / "Zarnet"));
}

}  // namespace
}  // namespace zn
