// The single-instance lock on POSIX: an advisory lock (flock) on a file named after the lock name
// and the user id, in a folder that only the user can write (UsualFolder). In a folder others can
// write (such as /tmp) anyone could create the file first and hold the lock, so no copy of the
// saver would ever start, or plant a link there. Closing the only descriptor, which the end of
// the process does too, releases it.
#include "platform/system/SingleInstanceLock.h"

#include <cerrno>
#include <climits>
#include <cstdio>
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

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Why `folder` cannot hold the lock, or empty when it can: it must be a folder (not a link to
// one) of this user's own that no one else may write, so that no one else can hold the lock or
// plant something in its place.
std::string NotPrivate(const std::string& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return "the folder " + folder + " cannot be used: " + std::strerror(errno);
  if (S_ISLNK(info.st_mode)) return folder + " is a symbolic link, not a folder of its own";
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  if (info.st_uid != geteuid()) {
    return "the folder " + folder + " belongs to user " + std::to_string(info.st_uid) + ", not to this user";
  }
  if ((info.st_mode & 022) != 0) {
    return "the folder " + folder + " can be written by others (mode " + Octal(info.st_mode) + ")";
  }
  return {};
}

// Why the links on the way to `path` cannot be trusted, or empty: a link may lead there (a cache
// kept on another disk) when this user or the system made it; a link someone else made could be
// turned elsewhere at any time.
std::string UntrustedLink(const std::string& path) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    struct stat info {};
    if (lstat(part.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && info.st_uid != geteuid() && info.st_uid != 0) {
      return "the link " + part + " belongs to user " + std::to_string(info.st_uid) + ", not to this user";
    }
    if (end == std::string::npos) return {};
  }
}

// The folder `path` leads to, its links followed; `path` itself when it leads nowhere.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string Absolute(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? value : "";
}

// The folder `path` leads to, when this user's own links lead there and it is private; else
// empty, and `why` says what is wrong.
std::string PrivateFolderAt(const std::string& path, std::string& why) {
  why = UntrustedLink(path);
  if (!why.empty()) return {};
  const std::string folder = Resolved(path);
  why = NotPrivate(folder);
  return why.empty() ? folder : std::string();
}

}  // namespace

std::string SingleInstanceLock::UsualFolder(std::string* why) {
  std::string problem;
  if (const std::string runtime = Absolute("XDG_RUNTIME_DIR"); !runtime.empty()) {
    if (std::string folder = PrivateFolderAt(runtime, problem); !folder.empty()) return folder;
  }
  std::string cache = Absolute("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = Absolute("HOME");
    if (home.empty()) {
      if (why != nullptr) *why = "neither XDG_RUNTIME_DIR, XDG_CACHE_HOME nor HOME names a folder for the lock file";
      return {};
    }
    cache = home + "/.cache";
  }
  mkdir(cache.c_str(), 0700);  // the cache folder may not exist yet; the checks below decide
  // The folder holding ours must be private too, or someone could swap ours for their own. It
  // may be reached through the user's own link (a cache on another disk); ours itself, made
  // here, must be a folder and no link.
  const std::string real = PrivateFolderAt(cache, problem);
  if (real.empty()) {
    if (why != nullptr) *why = problem;
    return {};
  }
  const std::string folder = real + "/tavrel";
  mkdir(folder.c_str(), 0700);
  problem = NotPrivate(folder);
  if (why != nullptr) *why = problem;
  return problem.empty() ? folder : std::string();
}

SingleInstanceLock::SingleInstanceLock(std::string name, std::string folder) {
  if (folder.empty()) folder = UsualFolder(&folderProblem_);
  if (folder.empty()) return;
  if (folder.back() != '/') folder += '/';
  path_ = folder + name + "-" + std::to_string(getuid()) + ".lock";
}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

SingleInstanceLock::Outcome SingleInstanceLock::Acquire() {
  if (hold_) return Outcome::Acquired;
  problem_.clear();
  if (path_.empty()) {
    problem_ = "no folder that only this user can write for the lock file: " + folderProblem_;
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
