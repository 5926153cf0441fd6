// The single-instance lock on POSIX: an advisory lock (flock) on a file named after the lock name
// and the user id, in $XDG_RUNTIME_DIR (a folder of the user's own) or else in /tmp. Closing the
// only descriptor, which the end of the process does too, releases it.
#include "platform/system/SingleInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrel {

struct SingleInstanceLock::Hold {
  explicit Hold(int descriptor) : fd(descriptor) {}
  ~Hold() { close(fd); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  int fd;
};

SingleInstanceLock::SingleInstanceLock(std::string name, std::string folder) {
  if (folder.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    folder = runtime != nullptr && runtime[0] == '/' ? runtime : "/tmp";
  }
  if (folder.back() != '/') folder += '/';
  path_ = folder + name + "-" + std::to_string(getuid()) + ".lock";
}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

SingleInstanceLock::Outcome SingleInstanceLock::Acquire() {
  if (hold_) return Outcome::Acquired;
  // O_NOFOLLOW: in a shared folder such as /tmp, a link planted under our name is refused.
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Outcome::Unavailable;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held ? Outcome::HeldElsewhere : Outcome::Unavailable;
  }
  hold_ = std::make_unique<Hold>(fd);
  return Outcome::Acquired;
}

void SingleInstanceLock::Release() { hold_.reset(); }

}  // namespace tavrel
