// A per-user named lock that keeps a second copy of a program from running at the same time.
//
// The lock is an advisory lock (flock) on a file named after the lock name and the user id,
// in $XDG_RUNTIME_DIR (a folder of the user's own) or else in /tmp. The system releases it when
// the process ends in any way, so a copy that crashed never blocks the next start.
#pragma once

#include <string>

namespace tavrel {

class SingleInstanceLock {
 public:
  enum class Outcome {
    Acquired,       // this process holds the lock now
    HeldElsewhere,  // another process holds it
    Unavailable,    // the lock file could not be made; the caller goes on without a lock
  };

  // `folder` empty: $XDG_RUNTIME_DIR, or /tmp when that is not set.
  explicit SingleInstanceLock(std::string name, std::string folder = {});
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  Outcome Acquire();
  // Lets go of the lock early (the end of the process does it anyway).
  void Release();
  const std::string& FilePath() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace tavrel
