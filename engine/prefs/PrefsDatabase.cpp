/*
 * Runs the writes to the preferences table through statements compiled once by Prepare and reused
 * while the connection lives. The Put and Delete calls bind their parameters and hand over to
 * Step, which runs the statement, records a failure through NoteError and readies the statement
 * for its next use. The last error is shared by these calls, so read it right after the one that
 * failed.
 */
#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <climits>

namespace zn {
namespace {

bool IsCorruption(int rc) {
  // Extended codes keep the primary one in the low byte: SQLITE_CORRUPT_INDEX, 779, gives 779 &
  // 255 = 11, which is SQLITE_CORRUPT.
  const int p = rc & 0xff;
  return p == SQLITE_CORRUPT || p == SQLITE_NOTADB || p == SQLITE_FORMAT;
}

}  // namespace

PrefsDatabase::~PrefsDatabase() {
  // Finalizing a null statement does nothing, so this also serves an object whose Prepare stopped
  // midway.
  for (sqlite3_stmt* s : {upsert_, delete_, deleteAll_, begin_, commit_, rollback_}) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

bool PrefsDatabase::Prepare() {
  struct Item {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  const Item items[] = {
      {&upsert_,
       "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
       " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const Item& it : items) {
    const int rc = sqlite3_prepare_v3(db_, it.sql, -1, SQLITE_PREPARE_PERSISTENT, it.stmt, nullptr);
    if (rc != SQLITE_OK) {
      NoteError(rc);
      return false;
    }
  }
  return true;
}

void PrefsDatabase::NoteError(int rc) {
  lastError_ = sqlite3_errmsg(db_);
  if (lastError_.empty()) lastError_ = sqlite3_errstr(rc);
  lastCorrupt_ = IsCorruption(rc);
}

bool PrefsDatabase::Step(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ok) NoteError(rc);
  sqlite3_reset(stmt);
  // Text bindings point into the caller's memory, so they are dropped before it can go away.
  sqlite3_clear_bindings(stmt);
  return ok;
}

namespace {
// Binds text by pointer and length; an empty view still binds '' (never NULL).
bool BindText(sqlite3_stmt* s, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  const char* p = text.data() ? text.data() : "";
  // SQLITE_STATIC makes no copy: the text must stay alive until the statement has been stepped.
  return sqlite3_bind_text(s, index, p, static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}
}  // namespace

bool PrefsDatabase::PutInt(std::string_view key, std::int64_t value) {
  if (!BindText(upsert_, 1, key)) return false;
  sqlite3_bind_int(upsert_, 2, static_cast<int>(PrefsRow::Kind::Int));
  sqlite3_bind_int64(upsert_, 3, value);
  return Step(upsert_);
}

bool PrefsDatabase::PutFloat(std::string_view key, double value) {
  if (!BindText(upsert_, 1, key)) return false;
  sqlite3_bind_int(upsert_, 2, static_cast<int>(PrefsRow::Kind::Float));
  sqlite3_bind_double(upsert_, 3, value);
  return Step(upsert_);
}

bool PrefsDatabase::PutString(std::string_view key, std::string_view value) {
  if (!BindText(upsert_, 1, key) || !BindText(upsert_, 3, value)) {
    // The key may already be bound by pointer, and Step will not run to clear it.
    sqlite3_clear_bindings(upsert_);
    lastError_ = "value too large";
    return false;
  }
  sqlite3_bind_int(upsert_, 2, static_cast<int>(PrefsRow::Kind::String));
  return Step(upsert_);
}

bool PrefsDatabase::Delete(std::string_view key) {
  if (!BindText(delete_, 1, key)) return false;
  return Step(delete_);
}

bool PrefsDatabase::DeleteAll() { return Step(deleteAll_); }
bool PrefsDatabase::Begin() { return Step(begin_); }
bool PrefsDatabase::Commit() { return Step(commit_); }
void PrefsDatabase::Rollback() {
  // Some failures make SQLite end the transaction itself; a ROLLBACK would then fail and replace
  // the message worth keeping.
  if (!sqlite3_get_autocommit(db_)) Step(rollback_);
}

}  // namespace zn
