// Opening the preferences database: telling our store from anything else before writing.
#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/core/Printable.h"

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

bool HasNonEmptyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// What the file's own 100-byte header says, read before SQLite is given the file.
struct FileHeader {
  bool present = false;     // a whole SQLite header is there
  bool walPending = false;  // a -wal with frames beside it: SQLite's page 1 may be newer than the file's
  uint32_t schemaFormat = 0;
};

// Damage to the header that SQLite does not call corruption: with a write version above 2 it
// opens the store read-only (memory-only play on every run), with a read version above 2 it
// refuses the file. Returns what is wrong, or empty (also when the file is no SQLite file at
// all: SQLite says so itself).
std::string ReadFileHeader(const std::string& path, FileHeader& header) {
  header = {};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};  // never block on a pipe
  unsigned char h[100];
  std::ifstream f(path, std::ios::binary);
  if (!f.read(reinterpret_cast<char*>(h), sizeof h)) return {};
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return {};
  header.present = true;
  header.walPending = HasNonEmptyFile(path + "-wal");
  header.schemaFormat = (uint32_t{h[44]} << 24) | (uint32_t{h[45]} << 16) | (uint32_t{h[46]} << 8) | h[47];
  if (h[18] < 1 || h[18] > 2) return "damaged file header: write version " + std::to_string(h[18]);
  if (h[19] < 1 || h[19] > 2) return "damaged file header: read version " + std::to_string(h[19]);
  return {};
}

// A finding of the integrity check about one row breaking the table's own constraints (a kind
// from another version of the game, a missing kind): that row is skipped when read, the file
// itself is sound.
bool IsRowFinding(const std::string& line) {
  return line.rfind("CHECK constraint failed in prefs", 0) == 0 || line.rfind("NULL value in prefs.", 0) == 0;
}

// Reads every row; a row of an unknown kind, or whose value does not have its kind's type,
// goes to skipped instead.
int ReadRows(sqlite3* db, std::vector<PrefsRow>& rows, std::vector<PrefsSkippedRow>& skipped) {
  Query q(db, "SELECT key, kind, value FROM prefs");
  while (q.Next()) {
    sqlite3_stmt* s = q.get();
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      skipped.push_back({"", "a key that is not text"});
      continue;
    }
    PrefsRow row;
    row.key = q.Text(0);
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
      skipped.push_back({std::move(row.key), "a kind that is not a number"});
      continue;
    }
    const int64_t kind = sqlite3_column_int64(s, 1);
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
    } else if (kind < 0 || kind > 2) {
      skipped.push_back({std::move(row.key), "unknown kind " + std::to_string(kind)});
      continue;
    } else {
      skipped.push_back({std::move(row.key), "a value not of its kind"});
      continue;
    }
    rows.push_back(std::move(row));
  }
  return q.rc();
}

// Reads the header, checks the file is our store and reads its rows. Returns Ok (ours or
// empty; fresh tells which) or why not.
PrefsDatabase::OpenResult Inspect(sqlite3* raw, const FileHeader& header, std::vector<PrefsRow>& rows,
                                  std::vector<PrefsSkippedRow>& skipped, std::string& detail, bool& fresh,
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
  int pages = 0;
  {
    Query q(raw, "PRAGMA page_count");
    if (q.Next()) pages = sqlite3_column_int(q.get(), 0);
    if (q.rc() != SQLITE_OK) return fail(q.rc());
  }
  fresh = objects == 0;
  if (fresh) {
    // Only a file SQLite has just begun (one page, not yet marked ours) is new. Ours with no
    // table, or pages beyond the first, is a schema page that was lost: creating the table
    // afresh in it would drop every value without a word.
    if (appId == kApplicationId || pages > 1) {
      detail = "its schema table reads empty";
      return PrefsDatabase::OpenResult::NotAStore;
    }
    if (appId == 0) return PrefsDatabase::OpenResult::Ok;
    detail = "an empty database of another program";
    return PrefsDatabase::OpenResult::NotAStore;
  }
  // A file holding a schema has format 1 to 4. With a pending -wal the file's own header may be
  // older than the one SQLite reads, so it is not judged then.
  if (header.present && !header.walPending && (header.schemaFormat < 1 || header.schemaFormat > 4)) {
    detail = "damaged file header: schema format " + std::to_string(header.schemaFormat);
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
    const std::string line = check.Text(0);
    if (verdict.empty() && line != "ok" && !IsRowFinding(line)) verdict = line;
  }
  if (check.rc() != SQLITE_OK) return fail(check.rc());
  if (!verdict.empty()) {
    detail = "integrity check: " + Printable(verdict);
    return PrefsDatabase::OpenResult::NotAStore;
  }
  rc = ReadRows(raw, rows, skipped);
  if (rc != SQLITE_OK) {
    rows.clear();
    skipped.clear();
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

// A WAL store in a folder we cannot write cannot make its -shm index, so SQLite refuses to read
// it. Without a pending -wal the main file holds everything: read it as an immutable snapshot.
PrefsDatabase::OpenResult ReadSnapshot(const std::string& path, const FileHeader& header, std::vector<PrefsRow>& rows,
                                       std::vector<PrefsSkippedRow>& skipped, std::string& detail) {
  if (HasNonEmptyFile(path + "-wal")) return PrefsDatabase::OpenResult::Unavailable;
  sqlite3* raw = nullptr;
  const std::string uri = FileUri(path) + "?immutable=1";
  const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) return PrefsDatabase::OpenResult::Unavailable;
  bool fresh = false;
  int lastRc = SQLITE_OK;
  std::string why;
  const PrefsDatabase::OpenResult r = Inspect(raw, header, rows, skipped, why, fresh, lastRc);
  if (r != PrefsDatabase::OpenResult::Ok) {
    rows.clear();
    skipped.clear();
    if (r == PrefsDatabase::OpenResult::NotAStore) detail = why;
    return r;
  }
  return PrefsDatabase::OpenResult::ReadOnly;
}

}  // namespace

PrefsDatabase::OpenResult PrefsDatabase::Open(const std::string& path, std::unique_ptr<PrefsDatabase>& out,
                                              std::vector<PrefsRow>& rows, std::vector<PrefsSkippedRow>& skipped,
                                              std::string& detail) {
  out.reset();
  rows.clear();
  skipped.clear();
  detail.clear();
  // Judged before SQLite sees the file, which may otherwise rewrite the damaged header.
  FileHeader header;
  detail = ReadFileHeader(path, header);
  if (!detail.empty()) return OpenResult::NotAStore;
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
  const OpenResult inspected = Inspect(raw, header, rows, skipped, detail, fresh, lastRc);
  if (inspected != OpenResult::Ok) {
    const int primary = lastRc & 0xff;
    if (readOnly && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN)) {
      db.reset();
      const std::string why = detail;
      const OpenResult snap = ReadSnapshot(path, header, rows, skipped, detail);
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
    if (r == OpenResult::NotAStore) {
      rows.clear();
      skipped.clear();
    }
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
