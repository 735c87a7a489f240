#pragma once
#include "engine/prefs/PrefsStore.h"

namespace zn {

/// A scope whose store writes reach the disk together or not at all: commits when Commit() is
/// called or, at the latest, when the scope ends. Main thread only; may nest.
class PrefsTransaction {
 public:
  explicit PrefsTransaction(PrefsStore& store) : store_(store) { store_.BeginTransaction(); }
  ~PrefsTransaction() {
    if (!done_) store_.CommitTransaction();
  }
  PrefsTransaction(const PrefsTransaction&) = delete;
  PrefsTransaction& operator=(const PrefsTransaction&) = delete;

  /// Commits the group now; true when it reached the disk (see PrefsStore::CommitTransaction).
  bool Commit() {
    if (done_) return store_.Persisted();
    done_ = true;
    return store_.CommitTransaction();
  }

 private:
  PrefsStore& store_;
  bool done_ = false;
};

}  // namespace zn
