// A per-user named lock that keeps a second copy of a program from running at the same time.
//
// The operating system holds the lock for the process and releases it when the process ends in
// any way, so a copy that crashed never blocks the next start. Where the lock lives is the
// system's affair (platform/os/<system>/SingleInstanceLock.cpp); FilePath names it.
#pragma once

#include <memory>
#include <string>

namespace tavrel {

class SingleInstanceLock {
 public:
  enum class Outcome {
    Acquired,       // this process holds the lock now
    HeldElsewhere,  // another process holds it
    Unavailable,    // the lock could not be made; the caller goes on without a lock
  };

  // `folder`: where the lock is kept; empty for the system's usual place.
  explicit SingleInstanceLock(std::string name, std::string folder = {});
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  Outcome Acquire();
  // Lets go of the lock early (the end of the process does it anyway).
  void Release();
  // The lock's file, named after the lock name and the user.
  const std::string& FilePath() const { return path_; }

 private:
  struct Hold;  // the system's hold on the lock while Acquired
  std::string path_;
  std::unique_ptr<Hold> hold_;
};

}  // namespace tavrel
