#include "platform/system/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace tavrel {
namespace {

std::string Failure(const char* what, const std::string& where, int error) {
  return std::string(what) + " " + where + ": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A file reached through a symbolic link is replaced where the link points, atomically, so the
// link itself survives the rename (a saver folder may link its settings file to one kept
// elsewhere; replacing the link with a plain file would quietly cut that tie). A link is followed
// only to a regular file: a link to nothing, to a folder, a device or a pipe is refused, so a
// save never creates or replaces something the link merely names. What is at `path` (or at the
// end of its link) must itself be a regular file or nothing. Sets `failure` when refused.
std::string ResolvedTarget(const std::string& path, std::string& failure) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) failure = Failure("cannot look at", path, errno);
    return path;
  }
  if (!S_ISLNK(info.st_mode)) {
    if (!S_ISREG(info.st_mode)) failure = path + " is not a regular file";
    return path;
  }
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) {
    failure = path + " is a link to nothing that can be reached (" + std::strerror(errno) + ")";
    return path;
  }
  if (stat(resolved, &info) != 0 || !S_ISREG(info.st_mode)) {
    failure = path + " is a link to " + resolved + ", which is not a regular file";
  }
  return resolved;
}

// The new file of a save is named "." + the file's name + ".tavrel-save-", six characters that
// make the name unique, "." and the new file's own inode number: a hidden name no user picks,
// which also says which file it is. A save killed before its rename leaves that file behind.
constexpr std::string_view kSaveMark = ".tavrel-save-";
constexpr std::size_t kUniqueLength = 6;

std::string NamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The inode number that `name` ends in, when it is the name of a new file of ours (`prefix`
// being "." + the saved file's name + kSaveMark).
bool LeftoverInode(const std::string& name, const std::string& prefix, ino_t& inode) {
  if (name.size() <= prefix.size() + kUniqueLength + 1 || name.compare(0, prefix.size(), prefix) != 0 ||
      name[prefix.size() + kUniqueLength] != '.') {
    return false;
  }
  const std::string digits = name.substr(prefix.size() + kUniqueLength + 1);
  if (digits.size() > 20 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  inode = static_cast<ino_t>(std::strtoull(digits.c_str(), nullptr, 10));
  return true;
}

// Removes the new files that saves killed before their rename left beside `path`, and only
// those: a file is one when its name is ours and ends in its own inode number, and it is this
// user's regular file with no other name. A user's file that merely looks like one (a copy, a
// backup named by hand) has another inode and stays. Only one copy of a saver runs at a time, so
// none of them belongs to a save in progress.
void RemoveLeftovers(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = "." + NamePart(path) + std::string(kSaveMark);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    ino_t named = 0;
    if (!LeftoverInode(entry->d_name, prefix, named)) continue;
    const std::string leftover = folder + "/" + entry->d_name;
    struct stat info {};
    if (lstat(leftover.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
        info.st_nlink == 1 && info.st_ino == named) {
      unlink(leftover.c_str());
    }
  }
  closedir(dir);
}

// Makes the new file beside `path` under its own name (see kSaveMark); -1 and errno on failure.
int CreateNewFile(const std::string& path, std::string& name) {
  const std::string start = FolderOf(path) + "/." + NamePart(path) + std::string(kSaveMark);
  std::string unique = start + std::string(kUniqueLength, 'X');
  const int fd = mkostemp(unique.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // The inode is known only once the file exists: the file takes its final name by a second
  // link, which never replaces anything, and loses the first. Where the file system has no such
  // links the first name stays: a leftover of that save is then never taken for one and stays.
  name = unique;
  struct stat info {};
  if (fstat(fd, &info) == 0) {
    const std::string tagged = unique + "." + std::to_string(info.st_ino);
    if (link(unique.c_str(), tagged.c_str()) == 0) {
      unlink(unique.c_str());
      name = tagged;
    }
  }
  return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string WriteFileAtomically(const std::string& requestedPath, std::string_view bytes) {
  std::string refused;
  const std::string path = ResolvedTarget(requestedPath, refused);
  if (!refused.empty()) return refused;
  const std::string folder = FolderOf(path);
  RemoveLeftovers(path);
  std::string temp;
  const int fd = CreateNewFile(path, temp);
  if (fd < 0) return Failure("cannot create a new file in", folder, errno);

  auto abandon = [&](const char* what, const std::string& where) {
    const int error = errno;
    close(fd);
    unlink(temp.c_str());
    return Failure(what, where, error);
  };

  // The new file takes the old one's permissions; a first file gets the usual 0666 less umask.
  struct stat old {};
  mode_t mode;
  if (stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(fd, mode) != 0) return abandon("cannot set the permissions of", temp);
  if (!WriteAll(fd, bytes)) return abandon("cannot write", temp);
  if (fsync(fd) != 0) return abandon("cannot flush", temp);
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    return Failure("cannot close", temp, error);
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    return Failure("cannot replace", path, error);
  }
  // Flushing the folder makes the rename itself durable; a failure here loses nothing.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return {};
}

}  // namespace tavrel
