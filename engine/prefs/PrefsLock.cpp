/*
 * Takes a non-blocking flock on a file beside the store and wraps the descriptor in an object
 * whose destructor releases it.
 */
#include "engine/prefs/PrefsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace zn {

PrefsLock::Result PrefsLock::Acquire(const std::string& storePath, std::unique_ptr<PrefsLock>& out) {
  out.reset();
  const std::string lockPath = storePath + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);  // flock works on read-only files
  if (fd < 0) return Result::Unavailable;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first because close may change errno, and only EWOULDBLOCK means another holder.
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Result::Held : Result::Unavailable;
  }
  out.reset(new PrefsLock(fd));
  return Result::Acquired;
}

// The lock file stays on disk; removing it could let two processes lock different files under one
// name.
PrefsLock::~PrefsLock() {
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

}  // namespace zn
