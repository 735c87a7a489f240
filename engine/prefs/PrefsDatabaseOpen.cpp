// Opening the preferences database: telling our store from anything else before writing.
#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <string>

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

// Reads the header, checks the file is our store and reads its rows. Returns Ok (ours or
// empty; fresh tells which) or why not.
PrefsDatabase::OpenResult Inspect(sqlite3* raw, std::vector<PrefsRow>& rows, std::string& detail, bool& fresh,
                                  int& lastRc) {
  auto fail = [&](int code) {
    lastRc = code;
    detail = sqlite3_errmsg(raw);
    return Classify(code);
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
  fresh = objects == 0;
  if (fresh) {
    if (appId == 0 || appId == kApplicationId) return PrefsDatabase::OpenResult::Ok;
    detail = "an empty database of another program";
    return PrefsDatabase::OpenResult::NotAStore;
  }
  int rc = SQLITE_OK;
  if (appId != kApplicationId || !HasOurTable(raw, rc)) {
    if (rc != SQLITE_OK) return fail(rc);
    detail = "not a preferences database";
    return PrefsDatabase::OpenResult::NotAStore;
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
    return PrefsDatabase::OpenResult::NotAStore;
  }
  rc = ReadRows(raw, rows);
  if (rc != SQLITE_OK) {
    rows.clear();
    return fail(rc);
  }
  return PrefsDatabase::OpenResult::Ok;
}

// "file:" URI of a path, escaping what URIs give a meaning to.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri;
}

bool HasNonEmptyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// A WAL store in a folder we cannot write cannot make its -shm index, so SQLite refuses to read
// it. Without a pending -wal the main file holds everything: read it as an immutable snapshot.
PrefsDatabase::OpenResult ReadSnapshot(const std::string& path, std::vector<PrefsRow>& rows, std::string& detail) {
  if (HasNonEmptyFile(path + "-wal")) return PrefsDatabase::OpenResult::Unavailable;
  sqlite3* raw = nullptr;
  const std::string uri = FileUri(path) + "?immutable=1";
  const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) return PrefsDatabase::OpenResult::Unavailable;
  bool fresh = false;
  int lastRc = SQLITE_OK;
  std::string why;
  const PrefsDatabase::OpenResult r = Inspect(raw, rows, why, fresh, lastRc);
  if (r != PrefsDatabase::OpenResult::Ok) {
    rows.clear();
    if (r == PrefsDatabase::OpenResult::NotAStore) detail = why;
    return r;
  }
  return PrefsDatabase::OpenResult::ReadOnly;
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

  bool fresh = false;
  int lastRc = SQLITE_OK;
  const OpenResult inspected = Inspect(raw, rows, detail, fresh, lastRc);
  if (inspected != OpenResult::Ok) {
    const int primary = lastRc & 0xff;
    if (readOnly && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN)) {
      db.reset();
      const std::string why = detail;
      const OpenResult snap = ReadSnapshot(path, rows, detail);
      if (snap == OpenResult::ReadOnly) detail = "the file is read-only";
      if (snap == OpenResult::Unavailable) detail = why;
      return snap;
    }
    return inspected;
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

}  // namespace zn
