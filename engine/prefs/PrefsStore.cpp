/*
 * Answers reads from an in-memory cache and applies each change there first, then to the SQLite
 * file when it can. Opening takes the lock, loads the rows into the cache and moves a damaged file
 * aside. Outside a transaction Persist writes at once; inside one, key names gather in txKeys_
 * until the outermost commit. After a disk failure diskFailing_ is set and names wait in pending_,
 * with pendingClearAll_ standing for a wipe that comes before them; the next change sends the
 * whole backlog through Retry.
 */
#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/prefs/PrefsDatabase.h"
#include "engine/prefs/PrefsFiles.h"
#include "engine/prefs/PrefsLock.h"

namespace zn {

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) { Open(); }

PrefsStore::~PrefsStore() {
  // Only changes made while the disk failed are lost; a failing disk with nothing waiting loses nothing.
  if (diskFailing_ && !path_.empty() && !Refused() && PendingCount() > 0 && !Retry()) {
    LogError("preferences: " + std::to_string(PendingCount()) + " change(s) could not be saved to " + path_);
  }
  db_.reset();  // close (and checkpoint) before letting go of the lock
  lock_.reset();
}

// Tells whether the disk is keeping up, not whether a given change was saved: inside a transaction
// it can be true while keys still wait for the commit.
bool PrefsStore::Persisted() const {
  return !path_.empty() && !Refused() && db_ && !diskFailing_;
}

void PrefsStore::Open() {
  if (path_.empty()) {
    status_ = PrefsOpenStatus::MemoryOnly;
    statusLine_ = "preferences: kept in memory only (no file)";
    return;
  }
  MakeParentFolders(path_);  // when this fails, opening the file reports it
  OpenDatabase(false);
}

// Runs once at construction and again from Retry when there is no database. With retrying set it
// leaves status_ alone, since that describes the first open, and merges the file into what the
// session already holds.
void PrefsStore::OpenDatabase(bool retrying) {
  const std::string heldLine = "the preferences store " + path_ + " is in use by another running copy of the game";
  if (!lock_) {
    // Unavailable (a read-only or missing folder) goes on unlocked: nobody can write there anyway.
    if (PrefsLock::Acquire(path_, lock_) == PrefsLock::Result::Held) {
      if (!retrying) {
        status_ = PrefsOpenStatus::Held;
        statusLine_ = heldLine;
      }
      return;
    }
  }

  std::vector<PrefsRow> rows;
  std::vector<PrefsSkippedRow> skipped;
  std::string detail;
  const std::vector<std::string> siblingsBefore = StoreSiblings(path_);
  PrefsDatabase::OpenResult r = PrefsDatabase::Open(path_, db_, rows, skipped, detail);
  bool recovered = false;
  if (r == PrefsDatabase::OpenResult::NotAStore) {
    // Opening may have made an empty -wal/-shm beside the bad file; only what was there is kept.
    RemoveSiblingsExcept(path_, siblingsBefore);
    const std::optional<std::string> moved = MoveStoreAside(path_);
    if (!moved) {
      NoteDiskFailure(path_ + " is not a readable store (" + detail + ") and cannot be moved aside");
      if (!retrying) status_ = PrefsOpenStatus::MemoryOnly;
      return;
    }
    statusLine_ = "preferences: " + path_ + " was not a readable store (" + Printable(detail) + "); moved it to " + *moved +
                  " and started fresh";
    LogWarning(statusLine_);
    recovered = true;
    if (retrying) {
      // The new file is empty: everything this session knows has to be written.
      pendingClearAll_ = false;
      // pending_ may also name deleted keys; deleting those from the empty file does no harm.
      for (const auto& [key, value] : cache_) pending_.insert(key);
    }
    // The old file has been renamed away, so this open normally creates a new one and reports
    // Fresh.
    r = PrefsDatabase::Open(path_, db_, rows, skipped, detail);
  }
  if (!retrying) LogSkipped(skipped);

  if (r == PrefsDatabase::OpenResult::Ok || r == PrefsDatabase::OpenResult::Fresh ||
      r == PrefsDatabase::OpenResult::ReadOnly) {
    // On a retry, what changed in memory since wins over what the file holds.
    if (!pendingClearAll_) {
      // A pending wipe skips this loop, or the rows it removed from memory would come back.
      for (PrefsRow& row : rows) {
        // pending_ is checked as well as cache_ because a key deleted while the disk failed is
        // only in pending_. Without that check its old row would re-enter the cache and the next
        // flush would write it back.
        if (pending_.count(row.key) || cache_.count(row.key)) continue;
        switch (row.kind) {
          case PrefsRow::Kind::Int:
            // Rows hold 64-bit integers but the cache holds int: 2147483648 is one past INT32_MAX,
            // so it is skipped rather than wrapped, and its row stays in the file.
            if (row.i < INT32_MIN || row.i > INT32_MAX) {
              if (!retrying) LogSkipped({{row.key, "an integer beyond 32 bits"}});
              continue;
            }
            cache_.emplace(std::move(row.key), Value(static_cast<int>(row.i)));
            break;
          case PrefsRow::Kind::Float:
            cache_.emplace(std::move(row.key), Value(static_cast<float>(row.f)));
            break;
          case PrefsRow::Kind::String:
            cache_.emplace(std::move(row.key), Value(std::move(row.s)));
            break;
        }
      }
    }
  }

  if (r == PrefsDatabase::OpenResult::Busy) {
    // Our own copies meet at the lock file first: this is another program holding the file.
    if (!retrying) {
      status_ = PrefsOpenStatus::Busy;
      statusLine_ = "the preferences store " + path_ + " is busy: another program has it locked";
    }
    return;
  }
  // A read-only store ends here too: its rows are in the cache and can be read, but there is no
  // database to write to.
  if (!db_) {
    NoteDiskFailure(detail.empty() ? "cannot open it" : detail);
    if (!retrying) status_ = PrefsOpenStatus::MemoryOnly;
    return;
  }
  if (!retrying) {
    // Recovered is tested first because the open after moving a bad file aside reports Fresh as
    // well.
    status_ = recovered ? PrefsOpenStatus::Recovered
                        : (r == PrefsDatabase::OpenResult::Fresh ? PrefsOpenStatus::Created : PrefsOpenStatus::Opened);
  }
}

void PrefsStore::LogSkipped(const std::vector<PrefsSkippedRow>& skipped) const {
  // One line a row, but a file of thousands of strange rows does not flood the log.
  constexpr size_t kMaxLines = 8;
  // With 10 skipped rows this logs 8 lines and the summary below counts the other 2.
  for (size_t i = 0; i < skipped.size() && i < kMaxLines; ++i)
    LogWarning("preferences: skipped the value of \"" + Printable(skipped[i].key) + "\" in " + path_ + " (" +
               skipped[i].why + "); kept the rest");
  if (skipped.size() > kMaxLines)
    LogWarning("preferences: skipped " + std::to_string(skipped.size() - kMaxLines) + " more value(s) in " + path_);
}

bool PrefsStore::SetInt(std::string_view key, int value) { return Write(key, Value(value)); }
bool PrefsStore::SetFloat(std::string_view key, float value) { return Write(key, Value(value)); }
bool PrefsStore::SetString(std::string_view key, std::string_view value) {
  // Built in place because a string_view does not convert to std::string implicitly.
  return Write(key, Value(std::in_place_type<std::string>, value));
}

int PrefsStore::GetInt(std::string_view key, int fallback) const {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  // Types are not converted: a key last set with SetFloat gives the fallback here, though HasKey
  // is true for it.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = cache_.find(key);
  if (it != cache_.end())
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(fallback);
}

bool PrefsStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

// The cache changes before the disk is tried, so a false result still leaves the new value
// readable. Overwriting also replaces the type the key held.
bool PrefsStore::Write(std::string_view key, Value value) {
  auto it = cache_.find(key);
  if (it == cache_.end())
    it = cache_.emplace(std::string(key), std::move(value)).first;
  else
    it->second = std::move(value);
  return Persist(key, &it->second);
}

bool PrefsStore::DeleteKey(std::string_view key) {
  const auto it = cache_.find(key);
  // Nothing to delete means nothing is written, so only the state of the disk is reported.
  if (it == cache_.end()) return Persisted();
  cache_.erase(it);
  return Persist(key, nullptr);
}

bool PrefsStore::DeleteAll() {
  cache_.clear();
  if (path_.empty() || Refused()) return false;
  if (txDepth_ > 0) {
    txClearAll_ = true;
    // The wipe cancels earlier writes of this transaction. Setting a, wiping, then setting b
    // leaves only b in txKeys_, and the commit deletes everything before writing b.
    txKeys_.clear();
    return Persisted();
  }
  if (db_ && !diskFailing_) {
    if (db_->DeleteAll()) return true;
    // Falls through to Retry, so a failed wipe gets a second attempt at once.
    NoteDiskFailure(db_->LastError());
  }
  // Keys waiting from before the wipe no longer matter; later changes are added again and flushed
  // after it.
  pending_.clear();
  pendingClearAll_ = true;
  return Retry();
}

// A null value means the key is deleted. The caller has already updated cache_, so the transaction
// and retry paths need to keep only the name and look the value up when they write.
bool PrefsStore::Persist(std::string_view key, const Value* value) {
  if (path_.empty() || Refused()) return false;
  if (txDepth_ > 0) {
    bool seen = false;
    for (const std::string& k : txKeys_) seen = seen || k == key;
    // Setting one key to 1 and then 2 records it once, and the commit writes only 2.
    if (!seen) txKeys_.emplace_back(key);
    return Persisted();
  }
  if (db_ && !diskFailing_) {
    if (WriteThrough(key, value)) return true;
    NoteDiskFailure(db_->LastError());
    // Dropping a damaged database makes the next Retry reopen the path, where the file can be
    // recognised as bad and moved aside.
    if (db_->LastErrorIsCorruption()) db_.reset();
    pending_.emplace(key);
    return false;
  }
  pending_.emplace(key);
  return Retry();
}

bool PrefsStore::WriteThrough(std::string_view key, const Value* value) {
  if (!value) return db_->Delete(key);
  if (const int* i = std::get_if<int>(value)) return db_->PutInt(key, *i);
  // Every float fits a double exactly, so the cast back on loading gives the same value.
  if (const float* f = std::get_if<float>(value)) return db_->PutFloat(key, static_cast<double>(*f));
  return db_->PutString(key, std::get<std::string>(*value));
}

// Reopens the database if needed and flushes the whole backlog. On failure pending_ and
// pendingClearAll_ stay as they are for the next attempt.
bool PrefsStore::Retry() {
  if (path_.empty() || Refused()) return false;
  if (!db_) OpenDatabase(true);
  if (!db_) return false;
  if (FlushPending()) {
    NoteDiskRecovered();
    return true;
  }
  if (db_->LastErrorIsCorruption()) db_.reset();
  return false;
}

bool PrefsStore::FlushPending() {
  if (!db_->Begin()) return false;
  // The wipe must precede the keys, or it would delete what they just wrote.
  bool ok = !pendingClearAll_ || db_->DeleteAll();
  for (auto p = pending_.begin(); ok && p != pending_.end(); ++p) {
    const auto it = cache_.find(*p);
    // A pending name missing from the cache was deleted, so it is written as a delete.
    ok = WriteThrough(*p, it == cache_.end() ? nullptr : &it->second);
  }
  if (ok) ok = db_->Commit();
  if (!ok) {
    db_->Rollback();
    return false;
  }
  // Forgotten only after the commit has succeeded.
  pending_.clear();
  pendingClearAll_ = false;
  return true;
}

// Transactions nest by count, and only the outermost commit writes. Reads see the changes at once,
// since the cache is not part of the transaction.
void PrefsStore::BeginTransaction() { ++txDepth_; }

bool PrefsStore::CommitTransaction() {
  if (txDepth_ == 0) return Persisted();
  if (--txDepth_ > 0) return Persisted();
  const bool clearAll = txClearAll_;
  // Reset before any return so that the wipe cannot leak into the next transaction.
  txClearAll_ = false;
  if (path_.empty() || Refused()) {
    txKeys_.clear();
    return false;
  }
  if (!clearAll && txKeys_.empty()) return Persisted();
  if (db_ && !diskFailing_) {
    bool ok = db_->Begin();
    if (ok && clearAll) ok = db_->DeleteAll();
    for (size_t i = 0; ok && i < txKeys_.size(); ++i) {
      const auto it = cache_.find(txKeys_[i]);
      ok = WriteThrough(txKeys_[i], it == cache_.end() ? nullptr : &it->second);
    }
    if (ok) ok = db_->Commit();
    if (ok) {
      txKeys_.clear();
      return true;
    }
    // Copied before the rollback, which could record an error of its own.
    const std::string why = db_->LastError();
    db_->Rollback();
    NoteDiskFailure(why);
    if (db_->LastErrorIsCorruption()) db_.reset();
    // The rollback undid the group on disk while the cache kept it, so all its keys must be
    // written again.
    KeepForRetry(clearAll, txKeys_);
    txKeys_.clear();
    return false;
  }
  // The disk was already failing: the group joins the backlog first, so Retry writes both in one
  // transaction.
  KeepForRetry(clearAll, txKeys_);
  txKeys_.clear();
  return Retry();
}

// The pending set is flushed in one transaction, so a group kept here stays whole.
void PrefsStore::KeepForRetry(bool clearAll, const std::vector<std::string>& keys) {
  if (clearAll) {
    pending_.clear();
    pendingClearAll_ = true;
  }
  for (const std::string& k : keys) pending_.insert(k);
}

void PrefsStore::NoteDiskFailure(const std::string& what) {
  // Only the first failure is logged until NoteDiskRecovered clears the flag, so repeated retries
  // do not fill the log.
  if (diskFailing_) return;
  diskFailing_ = true;
  const std::string line =
      "preferences: cannot save to " + path_ + " (" + what + "); playing on from memory, retrying on the next change";
  LogWarning(line);
  // An earlier status line, such as the one about a store moved aside, is kept.
  if (statusLine_.empty()) statusLine_ = line;
}

void PrefsStore::NoteDiskRecovered() {
  if (!diskFailing_) return;
  diskFailing_ = false;
  LogInfo("preferences: saving to " + path_ + " again");
}

}  // namespace zn
