#pragma once
#include <memory>
#include <string>

namespace zn {

/// An exclusive advisory lock on the sidecar file "<store>.lock", held while alive, so that a
/// second running copy of the game can tell the store is in use. The kernel drops it when the
/// process dies, however it dies.
class PrefsLock {
 public:
  enum class Result { Acquired, Held, Unavailable };

  /// Tries once, without waiting. `Unavailable`: the lock file cannot be created or opened
  /// (read-only or missing folder); nothing is held then.
  static Result Acquire(const std::string& storePath, std::unique_ptr<PrefsLock>& out);
  ~PrefsLock();
  PrefsLock(const PrefsLock&) = delete;
  PrefsLock& operator=(const PrefsLock&) = delete;

 private:
  explicit PrefsLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace zn
