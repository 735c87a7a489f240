#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zn {

class PrefsDatabase;
class PrefsLock;
struct PrefsSkippedRow;

/// How opening the store went.
enum class PrefsOpenStatus {
  Opened,      ///< an existing store was read
  Created,     ///< no store was there (or it was empty): a fresh one was made
  Recovered,   ///< the file was not a readable store: moved aside, a fresh one was made
  Held,        ///< another running copy of the game holds it: nothing was read or touched
  Busy,        ///< another program has the file locked: nothing was read or touched
  MemoryOnly,  ///< the disk could not be written (or no path): playing from memory, retrying on writes
};

/// The persistent preferences: integers, floats and strings by key, in one SQLite file.
/// Reads come from a cache loaded at open; every write is committed to disk before it returns
/// (or, when the disk fails, kept in memory and retried on the next write).
/// Writes made between BeginTransaction and CommitTransaction reach the disk together, in one
/// SQLite transaction, or not at all (see PrefsTransaction).
/// Main thread only. One store per file per machine: a second opener gets `Held`.
class PrefsStore {
 public:
  /// Opens or creates the store at path (parent folders are made); an empty path keeps
  /// everything in memory. Never throws; check status().
  explicit PrefsStore(std::string path);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// What opening did. With `Held` or `Busy` the caller should print StatusLine() and quit.
  PrefsOpenStatus status() const { return status_; }
  /// One line describing a `Held`, `Busy`, `Recovered` or `MemoryOnly` open (empty otherwise).
  /// `Recovered` and `MemoryOnly` lines were already logged; a `Held` or `Busy` one is for the caller.
  const std::string& StatusLine() const { return statusLine_; }
  /// The file path given at construction.
  const std::string& path() const { return path_; }
  /// True when every write so far has reached the disk (false for a memory-only, held or busy store).
  bool Persisted() const;

  /// Stores an integer under key (replacing any value of any type). Returns Persisted().
  bool SetInt(std::string_view key, int value);
  /// Stores a float under key. Returns Persisted().
  bool SetFloat(std::string_view key, float value);
  /// Stores a string under key (any bytes). Returns Persisted().
  bool SetString(std::string_view key, std::string_view value);

  /// The integer under key; `fallback` when missing or not an integer.
  int GetInt(std::string_view key, int fallback = 0) const;
  /// The float under key; `fallback` when missing or not a float.
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  /// The string under key; `fallback` when missing or not a string.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;

  /// True when key holds a value of any type.
  bool HasKey(std::string_view key) const;
  /// Removes key (no-op when missing). Returns Persisted().
  bool DeleteKey(std::string_view key);
  /// Removes every key. Returns Persisted().
  bool DeleteAll();
  /// Number of keys held.
  size_t Count() const { return cache_.size(); }

  /// Opens a group of writes: reads see each change at once, the disk sees the whole group at
  /// the matching CommitTransaction, in one transaction (a crash leaves all of it or none).
  /// Groups nest; only the outermost commits.
  void BeginTransaction();
  /// Closes the innermost group; the outermost writes every key it changed in one transaction.
  /// Returns Persisted() (on a disk failure the group is kept in memory and retried whole).
  bool CommitTransaction();
  /// True while a group is open.
  bool InTransaction() const { return txDepth_ > 0; }

 private:
  using Value = std::variant<int, float, std::string>;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  void Open();
  /// Held or Busy: the file belongs to someone else for now; it is neither read nor written.
  bool Refused() const { return status_ == PrefsOpenStatus::Held || status_ == PrefsOpenStatus::Busy; }
  size_t PendingCount() const { return pending_.size() + (pendingClearAll_ ? 1 : 0); }
  void LogSkipped(const std::vector<PrefsSkippedRow>& skipped) const;
  void OpenDatabase(bool retrying);
  bool Write(std::string_view key, Value value);
  bool Persist(std::string_view key, const Value* value);
  bool WriteThrough(std::string_view key, const Value* value);
  bool Retry();
  bool FlushPending();
  void KeepForRetry(bool clearAll, const std::vector<std::string>& keys);
  void NoteDiskFailure(const std::string& what);
  void NoteDiskRecovered();

  std::string path_;
  PrefsOpenStatus status_ = PrefsOpenStatus::MemoryOnly;
  std::string statusLine_;
  Cache cache_;
  std::unique_ptr<PrefsLock> lock_;
  std::unique_ptr<PrefsDatabase> db_;
  bool diskFailing_ = false;     // writes are being held in memory
  bool pendingClearAll_ = false;
  std::set<std::string, std::less<>> pending_;  // keys changed while the disk failed
  int txDepth_ = 0;
  bool txClearAll_ = false;
  std::vector<std::string> txKeys_;  // keys changed in the open group (capacity kept between groups)
};

}  // namespace zn
