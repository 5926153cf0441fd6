/*
 * Keeps a saver folder under the caller's control through one directory descriptor opened without
 * following links. The constructor checks the folder's owner and write bits on that descriptor and
 * loads the names the marker lists, and every later check, read and write goes through it with the
 * *at calls. Each file is written by WriteNewThenRename, which creates a dot-named temporary file
 * exclusively, fills and flushes it, and renames it over the target. Callers write each file with
 * Write or CopyIn and then call Finish once, which writes the marker from this run's names and
 * only then removes the older listed files not written again.
 */
#include "SaverFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace tavrel::make {
namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Reads errno when called, so it must run before any other system call can change errno.
std::string SystemError() { return std::strerror(errno); }

// Reads what is left of an open file.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried; an error ends the loop like end of file, so the
    // text read so far is returned with no sign of the error.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// The text of the regular file open as `fd` (nothing for anything else, or for no descriptor),
// which it closes.
std::string ReadRegularAndClose(int fd) {
  // A failed open arrives as -1 and gives empty text; any other descriptor is closed on every
  // path, and a folder or device gives empty text instead of being read.
  if (fd < 0) return {};
  struct stat info {};
  std::string text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) text = ReadAll(fd);
  close(fd);
  return text;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    // A write that returns 0 counts as failure, which keeps the loop from spinning on a descriptor
    // that takes nothing.
    if (put <= 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// A new file beside `name` in the folder `dir`, created exclusively: it cannot be a link or a
// file someone else put there. Its name starts with "." so no folder listing shows it as a picture.
int CreateNew(int dir, const std::string& name, unsigned mode, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Example: "saver.scr" written by process 4242 tries ".saver.scr.new-4242-0", then "-1" and so
    // on, so a leftover file under the same process id only moves the number on.
    tempName = "." + name + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = openat(dir, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // Only a name clash tries again; any other error returns -1 with errno still set for the
    // caller's message, and after 100 clashes errno is EEXIST.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes the bytes (or what `source` holds) into a new file of `dir` and renames it to `name`.
void WriteNewThenRename(int dir, const fs::path& folder, const std::string& name, int source, const std::string* bytes,
                        unsigned mode) {
  std::string temp;
  const int fd = CreateNew(dir, name, mode, temp);
  if (fd < 0) throw Refusal("cannot write in " + Quoted(folder) + ": " + SystemError());
  bool ok = true;
  // With bytes given, the source descriptor is not read; otherwise the source is copied to its
  // end, and a read error marks failure.
  if (bytes != nullptr) {
    ok = WriteAll(fd, bytes->data(), bytes->size());
  } else {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = read(source, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ok = false;
      if (got <= 0) break;
      if (!WriteAll(fd, buffer, static_cast<std::size_t>(got))) {
        ok = false;
        break;
      }
    }
  }
  // The mode asked for, whatever the umask made of it; then the data reaches the disk before the
  // name does, so a crash leaves the old file or the whole new one.
  ok = ok && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  // The reason is taken right after the first failing step, before close, rename or unlink can
  // overwrite errno.
  const std::string why = ok ? std::string() : SystemError();
  ok = close(fd) == 0 && ok;
  // renameat replaces an existing target in one step, so readers find either the old file or the
  // whole new one.
  if (ok && renameat(dir, temp.c_str(), dir, name.c_str()) == 0) return;
  const std::string reason = why.empty() ? SystemError() : why;
  // On any failure the temporary file is removed, so no ".NAME.new-" file stays behind; the reason
  // was built before this call could change errno.
  unlinkat(dir, temp.c_str(), 0);
  throw Refusal("cannot write " + Quoted(folder / name) + ": " + reason);
}

}  // namespace

SaverFolder::SaverFolder(const fs::path& folder) : path_(fs::absolute(folder).lexically_normal()) {
  // A path ending in a slash keeps an empty filename after normalising, as in "/home/u/saver/";
  // its parent "/home/u/saver" is the folder itself, so the checks below look at it.
  if (path_.has_filename() == false) path_ = path_.parent_path();
  struct stat info {};
  if (lstat(path_.c_str(), &info) != 0) {
    // Only a missing folder is made; errors while making the folders above are ignored, since
    // mkdir then fails with its own reason, and EEXIST is accepted when the folder appeared in
    // between.
    if (errno != ENOENT) throw Refusal("cannot look at " + Quoted(path_) + ": " + SystemError());
    std::error_code error;
    fs::create_directories(path_.parent_path(), error);
    if (mkdir(path_.c_str(), 0755) != 0 && errno != EEXIST) {
      throw Refusal("cannot make the folder " + Quoted(path_) + ": " + SystemError());
    }
  }
  // O_NOFOLLOW with O_DIRECTORY makes a link in place of the folder fail here; the lstat that
  // follows only chooses the message.
  fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) {
    if (lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      throw Refusal(Quoted(path_) + " is a link; give the folder it points to, if it is yours");
    }
    throw Refusal(Quoted(path_) + " is not a folder tavrel-make can open: " + SystemError());
  }
  // Owner and write bits come from the opened descriptor, not the path, so they belong to the very
  // folder that every later *at call works in.
  if (fstat(fd_, &info) != 0) throw Refusal("cannot look at " + Quoted(path_) + ": " + SystemError());
  if (info.st_uid != geteuid()) {
    close(fd_);
    throw Refusal(Quoted(path_) + " belongs to another user; make the saver in a folder of your own");
  }
  if ((info.st_mode & S_IWOTH) != 0) {
    close(fd_);
    throw Refusal("every user may write into " + Quoted(path_) +
                  ", so another could plant links there; make the saver in a folder of your own");
  }

  // The marker counts only when it is a regular file of this user opened without following a link;
  // otherwise the folder is treated as having none.
  const int marker = openat(fd_, kMarker, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat markerInfo {};
  if (marker >= 0 && fstat(marker, &markerInfo) == 0 && S_ISREG(markerInfo.st_mode) && markerInfo.st_uid == geteuid()) {
    std::istringstream lines(ReadAll(marker));
    std::string line;
    std::getline(lines, line);  // the marker's own first line
    while (std::getline(lines, line)) {
      // Lines holding a slash, and "." or "..", are dropped, so ReadOwn and Finish never reach
      // outside this folder through a marker line.
      if (!line.empty() && line.find('/') == std::string::npos && line != "." && line != "..") madeBefore_.insert(line);
    }
    close(marker);
    return;
  }
  if (marker >= 0) close(marker);
  // No marker: only an empty folder is taken.
  std::error_code error;
  // A folder that cannot be listed counts as not empty and is refused as well.
  if (!fs::is_empty(path_, error) || error) {
    close(fd_);
    throw Refusal(Quoted(path_) + " holds files tavrel-make did not make (it has no " + kMarker +
                  " marker); give a new or empty folder, or the one tavrel-make made before");
  }
}

SaverFolder::~SaverFolder() {
  if (fd_ >= 0) close(fd_);
}

void SaverFolder::CheckWritable(const std::string& name) const {
  struct stat info {};
  // Any fstatat failure, a missing name above all, counts as free; with AT_SYMLINK_NOFOLLOW a link
  // under the name is looked at as the link itself.
  if (fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;  // free
  if (madeBefore_.count(name) == 0) {
    throw Refusal(Quoted(path_ / name) + " is there already and tavrel-make did not make it; it is left alone");
  }
  // rename cannot put a file over a folder, so a listed name that has become a folder is refused
  // before anything is written.
  if (S_ISDIR(info.st_mode)) throw Refusal(Quoted(path_ / name) + " is a folder now; it is left alone");
}

std::string SaverFolder::ReadOwn(const std::string& name) const {
  // Only marker names are opened, and O_NOFOLLOW makes the open fail on a link, so a link under
  // such a name gives empty text.
  if (madeBefore_.count(name) == 0) return {};
  return ReadRegularAndClose(openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
}

void SaverFolder::WriteFrom(const std::string& name, int source, const std::string* bytes, unsigned mode) {
  CheckWritable(name);
  WriteNewThenRename(fd_, path_, name, source, bytes, mode);
  // The name is recorded only after the rename succeeded, so a refused or failed file never
  // reaches the marker.
  madeNow_.insert(name);
}

void SaverFolder::Write(const std::string& name, const std::string& bytes, unsigned mode) {
  WriteFrom(name, -1, &bytes, mode);
}

void SaverFolder::CopyIn(const std::string& name, const fs::path& from, unsigned mode) {
  // The source is opened following links and its type is checked on the opened descriptor, so the
  // file a link names is what gets copied.
  const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (source < 0 || fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (source >= 0) close(source);
    throw Refusal("cannot read " + Quoted(from) + " as a file");
  }
  try {
    WriteFrom(name, source, nullptr, mode);
  } catch (...) {
    close(source);
    throw;
  }
  close(source);
}

void SaverFolder::Finish() {
  std::string marker = "tavrel-make made this folder and the files below; it updates them when run again\n";
  // The set keeps names sorted, so they follow the fixed first line in byte order; the constructor
  // skips that line when reading.
  for (const std::string& name : madeNow_) marker += name + "\n";
  // The marker is written before anything is removed: if writing it throws, no old file is deleted
  // and the old marker still lists them.
  WriteNewThenRename(fd_, path_, kMarker, -1, &marker, 0644);
  for (const std::string& name : madeBefore_) {
    if (madeNow_.count(name) != 0) continue;
    struct stat info {};
    // Only plain files (and links) it listed go; never a folder.
    if (fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) {
      // unlinkat with flags 0 removes a link itself, not what it points to; a failed removal is
      // ignored.
      unlinkat(fd_, name.c_str(), 0);
    }
  }
}

std::string ReadUserFile(const fs::path& file) {
  struct stat info {};
  if (lstat(file.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    throw Refusal("cannot look at " + Quoted(file) + ": " + SystemError());
  }
  if (S_ISLNK(info.st_mode)) throw Refusal(Quoted(file) + " is a link; tavrel-make does not write through links");
  if (!S_ISREG(info.st_mode)) throw Refusal(Quoted(file) + " is not a regular file");
  if (info.st_uid != geteuid()) throw Refusal(Quoted(file) + " belongs to another user");
  // O_NOFOLLOW refuses a link put in place between the lstat above and this open.
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw Refusal("cannot read " + Quoted(file) + ": " + SystemError());
  std::string text = ReadAll(fd);
  close(fd);
  return text;
}

std::string ReadSystemFile(const fs::path& file) {
  // The system's files are only read, and they are links often (app-defaults): a link is followed.
  return ReadRegularAndClose(open(file.c_str(), O_RDONLY | O_CLOEXEC));
}

void ReplaceUserFile(const fs::path& file, const std::string& bytes) {
  // Its text is discarded: the call is made for its refusals, and a missing file passes.
  ReadUserFile(file);  // refuses a link, a non-file or someone else's file
  const fs::path folder = file.parent_path();
  std::error_code error;
  if (!fs::exists(folder, error)) {
    fs::create_directories(folder, error);
    // The folder is set to owner-only access only when it was missing; errors are ignored here and
    // left to the open below to refuse.
    fs::permissions(folder, fs::perms::owner_all, error);
  }
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) throw Refusal("cannot open the folder " + Quoted(folder) + ": " + SystemError());
  try {
    WriteNewThenRename(dir, folder, file.filename().string(), -1, &bytes, 0644);
  } catch (...) {
    close(dir);
    throw;
  }
  close(dir);
}

}  // namespace tavrel::make
