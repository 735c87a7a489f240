#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zn {

/// One stored preference as read from the file.
struct PrefsRow {
  enum class Kind : int { Int = 0, Float = 1, String = 2 };
  std::string key;
  Kind kind = Kind::Int;
  std::int64_t i = 0;
  double f = 0.0;
  std::string s;
};

/// A row of the file left unread (a kind this version does not know, or a value not of its
/// kind's type): the rest of the store is read and the row itself is left in the file.
struct PrefsSkippedRow {
  std::string key;
  std::string why;
};

/// The SQLite file behind the preferences: one WITHOUT ROWID table keyed by text, WAL,
/// synchronous=NORMAL, prepared statements with every key and value bound as a parameter.
/// Each write outside Begin/Commit is its own committed transaction.
class PrefsDatabase {
 public:
  enum class OpenResult {
    Ok,          ///< our store, read; writable
    Fresh,       ///< there was nothing (no file or an empty database): schema created; writable
    ReadOnly,    ///< our store (or nothing), read, but the file cannot be written
    NotAStore,   ///< garbage, truncated, or a database that is not ours: untouched
    Busy,        ///< another process holds the database locked
    Unavailable, ///< cannot be opened or read for reasons of the disk (permissions, I/O)
  };

  /// Opens path, validates it and reads every row into rows (the rows it cannot read into
  /// skipped). Only Ok and Fresh give a database in out; a store that is not ours is never
  /// written to (not even its header). detail says why. A damaged header (versions or schema
  /// format SQLite would misread) and a schema table that reads empty in a file that is not
  /// new are NotAStore: damage, never a fresh start inside the damaged file.
  static OpenResult Open(const std::string& path, std::unique_ptr<PrefsDatabase>& out,
                         std::vector<PrefsRow>& rows, std::vector<PrefsSkippedRow>& skipped,
                         std::string& detail);
  ~PrefsDatabase();
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;

  /// Insert or replace; false on failure (LastError() says why, nothing changed).
  bool PutInt(std::string_view key, std::int64_t value);
  bool PutFloat(std::string_view key, double value);
  bool PutString(std::string_view key, std::string_view value);
  bool Delete(std::string_view key);
  bool DeleteAll();
  /// Groups writes into one transaction (BEGIN IMMEDIATE … COMMIT); Rollback undoes it.
  bool Begin();
  bool Commit();
  void Rollback();
  /// SQLite's message for the last failure.
  const std::string& LastError() const { return lastError_; }
  /// True when the last failure means the file itself is damaged (reopen it).
  bool LastErrorIsCorruption() const { return lastCorrupt_; }

 private:
  explicit PrefsDatabase(sqlite3* db) : db_(db) {}
  bool Prepare();
  bool Step(sqlite3_stmt* stmt);
  void NoteError(int rc);

  sqlite3* db_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::string lastError_;
  bool lastCorrupt_ = false;
};

}  // namespace zn
