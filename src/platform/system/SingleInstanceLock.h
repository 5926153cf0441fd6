// A per-user named lock that keeps a second copy of a program from running at the same time.
//
// The operating system holds the lock for the process and releases it when the process ends in
// any way, so a copy that crashed never blocks the next start. Where the lock lives is the
// system's affair (platform/os/<system>/SingleInstanceLock.cpp); FilePath names it. The lock
// lives where only this user can write, so no one else can hold it or plant something in its
// place; a lock file that is not this user's own regular file is not used (Unavailable, and
// Problem says why).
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

  // `folder`: where the lock is kept; empty for UsualFolder().
  explicit SingleInstanceLock(std::string name, std::string folder = {});
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  Outcome Acquire();
  // Lets go of the lock early (the end of the process does it anyway).
  void Release();
  // The lock's file, named after the lock name and the user; empty when there is no folder for it.
  const std::string& FilePath() const { return path_; }
  // Why the last Acquire gave Unavailable.
  const std::string& Problem() const { return problem_; }

  // A folder only this user can write: on POSIX $XDG_RUNTIME_DIR when it is one, else the folder
  // "tavrel" (made with mode 0700 when missing) in $XDG_CACHE_HOME or ~/.cache. Links this user
  // (or the system) made may lead to those two, and the folder they lead to is answered; the
  // folder "tavrel" itself must be no link. Empty when there is none, and `why` says why.
  static std::string UsualFolder(std::string* why = nullptr);

 private:
  struct Hold;  // the system's hold on the lock while Acquired
  std::string path_;
  std::string folderProblem_;  // why UsualFolder found none
  std::string problem_;
  std::unique_ptr<Hold> hold_;
};

}  // namespace tavrel
