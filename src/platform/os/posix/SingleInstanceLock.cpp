// The single-instance lock on POSIX: an advisory lock (flock) on a file named after the lock name
// and the user id, in a folder that only the user can write (UsualFolder). In a folder others can
// write (such as /tmp) anyone could create the file first and hold the lock, so no copy of the
// saver would ever start, or plant a link there. Closing the only descriptor, which the end of
// the process does too, releases it.
#include "platform/system/SingleInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {

struct SingleInstanceLock::Hold {
  explicit Hold(int descriptor) : fd(descriptor) {}
  ~Hold() { close(fd); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  int fd;
};

namespace {

// A folder (not a link to one) of this user's own that no one else may write.
bool IsPrivateFolder(const std::string& folder) {
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 022) == 0;
}

std::string Absolute(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? value : "";
}

}  // namespace

std::string SingleInstanceLock::UsualFolder() {
  if (const std::string runtime = Absolute("XDG_RUNTIME_DIR"); !runtime.empty() && IsPrivateFolder(runtime)) {
    return runtime;
  }
  std::string cache = Absolute("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = Absolute("HOME");
    if (home.empty()) return {};
    cache = home + "/.cache";
  }
  mkdir(cache.c_str(), 0700);  // the cache folder may not exist yet; the checks below decide
  // The folder holding ours must be private too, or someone could swap ours for their own.
  if (!IsPrivateFolder(cache)) return {};
  const std::string folder = cache + "/tavrel";
  mkdir(folder.c_str(), 0700);
  return IsPrivateFolder(folder) ? folder : std::string();
}

SingleInstanceLock::SingleInstanceLock(std::string name, std::string folder) {
  if (folder.empty()) folder = UsualFolder();
  if (folder.empty()) return;
  if (folder.back() != '/') folder += '/';
  path_ = folder + name + "-" + std::to_string(getuid()) + ".lock";
}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

SingleInstanceLock::Outcome SingleInstanceLock::Acquire() {
  if (hold_) return Outcome::Acquired;
  problem_.clear();
  if (path_.empty()) {
    problem_ = "no folder that only this user can write for the lock file";
    return Outcome::Unavailable;
  }
  // O_NOFOLLOW: a link under our name is refused, never followed; O_NONBLOCK: a pipe there never
  // holds up the start.
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int error = errno;
    if (error == ELOOP) {
      problem_ = "the lock file " + path_ + " is a symbolic link, which is not used";
    } else if (error == EISDIR) {
      problem_ = "the lock file " + path_ + " is a folder, which is not used";
    } else {
      problem_ = "cannot open the lock file " + path_ + ": " + std::strerror(error);
    }
    return Outcome::Unavailable;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    problem_ = "the lock file " + path_ +
               (S_ISREG(info.st_mode) ? " belongs to user " + std::to_string(info.st_uid) + ", not to this user"
                                      : std::string(" is not a regular file")) +
               ", so it is not used";
    close(fd);
    return Outcome::Unavailable;
  }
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
