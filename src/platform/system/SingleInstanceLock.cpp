#include "platform/system/SingleInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrel {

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
  if (fd_ >= 0) return Outcome::Acquired;
  // O_NOFOLLOW: in a shared folder such as /tmp, a link planted under our name is refused.
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Outcome::Unavailable;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held ? Outcome::HeldElsewhere : Outcome::Unavailable;
  }
  fd_ = fd;
  return Outcome::Acquired;
}

void SingleInstanceLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // closing the only descriptor releases the flock
  fd_ = -1;
}

}  // namespace tavrel
