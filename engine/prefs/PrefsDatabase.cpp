#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>

namespace zn {
namespace {

// Marks the file as ours in the SQLite header, so another program's database is never
// mistaken for a store (nor written to).
constexpr int kApplicationId = 0x5A4E5046;  // "ZNPF"
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    " key TEXT NOT NULL PRIMARY KEY,"
    " kind INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 2),"
    " value"  // no declared type: values keep exactly the type they were bound with
    ") WITHOUT ROWID";

bool IsCorruption(int rc) {
  const int p = rc & 0xff;
  return p == SQLITE_CORRUPT || p == SQLITE_NOTADB || p == SQLITE_FORMAT;
}
bool IsBusy(int rc) {
  const int p = rc & 0xff;
  return p == SQLITE_BUSY || p == SQLITE_LOCKED;
}

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

// A one-off statement for the checks made while opening.
class Query {
 public:
  Query(sqlite3* db, const char* sql) : db_(db) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  /// True while a row is available; afterwards rc() tells whether the query ended well.
  bool Next() {
    if (rc_ != SQLITE_OK && rc_ != SQLITE_ROW) return false;
    rc_ = sqlite3_step(stmt_);
    if (rc_ == SQLITE_ROW) return true;
    if (rc_ == SQLITE_DONE) rc_ = SQLITE_OK;
    return false;
  }
  int rc() const { return rc_ == SQLITE_ROW ? SQLITE_OK : rc_; }
  std::string Error() const { return sqlite3_errmsg(db_); }
  sqlite3_stmt* get() const { return stmt_; }
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

PrefsDatabase::OpenResult Classify(int rc) {
  if (IsCorruption(rc)) return PrefsDatabase::OpenResult::NotAStore;
  if (IsBusy(rc)) return PrefsDatabase::OpenResult::Busy;
  return PrefsDatabase::OpenResult::Unavailable;
}

bool ExecOn(sqlite3* db, const char* sql, int& rc) {
  rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK;
}

// True when the table "prefs" has exactly the columns key (the primary key), kind and value.
bool HasOurTable(sqlite3* db, int& rc) {
  Query cols(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid");
  static constexpr const char* kNames[] = {"key", "kind", "value"};
  int n = 0;
  bool match = true;
  while (cols.Next()) {
    if (n >= 3 || cols.Text(0) != kNames[n] || (sqlite3_column_int(cols.get(), 1) != 0) != (n == 0))
      match = false;
    ++n;
  }
  rc = cols.rc();
  return rc == SQLITE_OK && match && n == 3;
}

// Reads every row; a row whose value does not have its kind's type is skipped.
int ReadRows(sqlite3* db, std::vector<PrefsRow>& rows) {
  Query q(db, "SELECT key, kind, value FROM prefs");
  while (q.Next()) {
    sqlite3_stmt* s = q.get();
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) continue;
    PrefsRow row;
    row.key = q.Text(0);
    const int kind = sqlite3_column_int(s, 1);
    const int type = sqlite3_column_type(s, 2);
    if (kind == 0 && type == SQLITE_INTEGER) {
      row.kind = PrefsRow::Kind::Int;
      row.i = sqlite3_column_int64(s, 2);
    } else if (kind == 1 && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      row.kind = PrefsRow::Kind::Float;
      row.f = sqlite3_column_double(s, 2);
    } else if (kind == 2 && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
      row.kind = PrefsRow::Kind::String;
      row.s = q.Text(2);
    } else {
      continue;
    }
    rows.push_back(std::move(row));
  }
  return q.rc();
}

}  // namespace

PrefsDatabase::OpenResult PrefsDatabase::Open(const std::string& path, std::unique_ptr<PrefsDatabase>& out,
                                              std::vector<PrefsRow>& rows, std::string& detail) {
  out.reset();
  rows.clear();
  detail.clear();
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                           nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) {
    detail = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return OpenResult::Unavailable;
  }
  // Until the file is known to be ours, closing must not checkpoint a WAL into it.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(raw, 250);
  const bool readOnly = sqlite3_db_readonly(raw, "main") == 1;

  auto fail = [&](int code, OpenResult fallback = OpenResult::Unavailable) {
    detail = sqlite3_errmsg(raw);
    if (IsCorruption(code) || IsBusy(code)) return Classify(code);
    return fallback;
  };

  // The first read parses the header: garbage and badly truncated files fail here.
  int objects = 0;
  {
    Query q(raw, "SELECT count(*) FROM sqlite_master");
    if (q.Next()) objects = sqlite3_column_int(q.get(), 0);
    if (q.rc() != SQLITE_OK) return fail(q.rc());
  }
  int appId = 0;
  {
    Query q(raw, "PRAGMA application_id");
    if (q.Next()) appId = sqlite3_column_int(q.get(), 0);
    if (q.rc() != SQLITE_OK) return fail(q.rc());
  }

  const bool fresh = objects == 0;
  if (fresh && appId != 0 && appId != kApplicationId) {
    detail = "an empty database of another program";
    return OpenResult::NotAStore;
  }
  if (!fresh) {
    if (appId != kApplicationId || !HasOurTable(raw, rc)) {
      if (rc != SQLITE_OK) return fail(rc);
      detail = "not a preferences database";
      return OpenResult::NotAStore;
    }
    // Damage inside the file (a truncated tail, torn pages) shows up here.
    Query check(raw, "PRAGMA quick_check");
    std::string verdict;
    while (check.Next()) {
      if (verdict.empty()) verdict = check.Text(0);
    }
    if (check.rc() != SQLITE_OK) return fail(check.rc());
    if (verdict != "ok") {
      detail = "integrity check: " + verdict;
      return OpenResult::NotAStore;
    }
    rc = ReadRows(raw, rows);
    if (rc != SQLITE_OK) {
      rows.clear();
      return fail(rc);
    }
  }

  if (readOnly) {
    detail = "the file is read-only";
    return OpenResult::ReadOnly;
  }
  auto cannotWrite = [&](int code) {
    const OpenResult r = fail(code, OpenResult::ReadOnly);
    if (r == OpenResult::NotAStore) rows.clear();
    return r;
  };
  {
    Query q(raw, "PRAGMA journal_mode=WAL");
    std::string mode;
    if (q.Next()) mode = q.Text(0);
    if (q.rc() != SQLITE_OK) return cannotWrite(q.rc());
    if (mode != "wal") {
      detail = "cannot switch to WAL (journal mode " + mode + ")";
      return OpenResult::ReadOnly;
    }
  }
  if (!ExecOn(raw, "PRAGMA synchronous=NORMAL", rc)) return cannotWrite(rc);
  if (fresh) {
    const std::string create = std::string("BEGIN IMMEDIATE;") + kCreateTable + ";PRAGMA application_id=" +
                               std::to_string(kApplicationId) + ";PRAGMA user_version=" +
                               std::to_string(kSchemaVersion) + ";COMMIT";
    if (!ExecOn(raw, create.c_str(), rc)) {
      const OpenResult r = cannotWrite(rc);
      ExecOn(raw, "ROLLBACK", rc);
      return r;
    }
  }

  std::unique_ptr<PrefsDatabase> result(new PrefsDatabase(db.release()));
  if (!result->Prepare()) {
    detail = result->lastError_;
    return OpenResult::Unavailable;
  }
  sqlite3_db_config(result->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  out = std::move(result);
  return fresh ? OpenResult::Fresh : OpenResult::Ok;
}

PrefsDatabase::~PrefsDatabase() {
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
  sqlite3_clear_bindings(stmt);
  return ok;
}

namespace {
// Binds text by pointer and length; an empty view still binds '' (never NULL).
bool BindText(sqlite3_stmt* s, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  const char* p = text.data() ? text.data() : "";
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
  if (!sqlite3_get_autocommit(db_)) Step(rollback_);
}

}  // namespace zn
