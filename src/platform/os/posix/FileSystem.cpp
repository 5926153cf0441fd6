// Existence tests, folder listing and the well-known folders on POSIX: stat, readdir,
// /proc/self/exe and the XDG configuration folder.
#include "platform/system/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {

extern const char kFolderSeparator = '/';

namespace {

// A name holding a NUL byte cannot reach a system call whole: cut at the NUL it would name
// something else ("pics<NUL>junk/" the folder "pics"), so it names nothing.
bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

// What `path` names, following links; false when nothing.
bool StatOf(const std::string& path, struct stat& info) {
  return !path.empty() && !HoldsNul(path) && stat(SystemPath(path).c_str(), &info) == 0;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return StatOf(path, info) && !S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return StatOf(path, info) && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat info {};
  return StatOf(path, info) && S_ISDIR(info.st_mode);
}

namespace {

// The names in `folder` (but "." and "..") that `keep(path, entry)` takes.
template <typename Keep>
std::vector<std::string> ListFolder(const std::string& folder, Keep keep) {
  std::vector<std::string> names;
  if (HoldsNul(folder)) return names;
  std::string base = SystemPath(folder);
  DIR* dir = opendir(base.empty() ? "." : base.c_str());
  if (dir == nullptr) return names;
  if (!base.empty() && base.back() != '/') base += '/';
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (keep(base + name, *entry)) names.push_back(name);
  }
  closedir(dir);
  return names;
}

}  // namespace

std::vector<std::string> ListFolderFiles(const std::string& folder) {
  return ListFolder(folder, [](const std::string& path, const dirent& entry) {
    // A link is judged by what it points at; a dangling link or a link loop is not a file
    // anyone can open, so it is left out like a folder.
    const bool maybeFolder = entry.d_type == DT_DIR || entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN;
    if (!maybeFolder) return true;
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  });
}

std::vector<std::string> ListFolderFolders(const std::string& folder) {
  return ListFolder(folder, [](const std::string& path, const dirent&) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  });
}

std::string RunningProgramPath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

std::vector<std::string> SharedDataFolders() { return {"/usr/share/tavrel-pro/", "/usr/share/tavrel/"}; }

// POSIX file systems have no short names: every path is already the one the user gave.
std::string LongPathOf(const std::string& path) { return path; }

std::string UserConfigFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    std::string folder = xdg;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    if (const passwd* user = getpwuid(getuid()); user != nullptr) home = user->pw_dir;
  }
  if (home == nullptr || home[0] == '\0') return {};
  std::string folder = home;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/.config";
}

std::string UserPicturesFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    if (const passwd* user = getpwuid(getuid()); user != nullptr) home = user->pw_dir;
  }
  if (home == nullptr || home[0] != '/') return {};
  std::string homeFolder = home;
  while (homeFolder.size() > 1 && homeFolder.back() == '/') homeFolder.pop_back();
  // The folder list xdg-user-dirs keeps, read as its own tool reads it: the file first, then the
  // environment.
  const std::string config = UserConfigFolder();
  if (!config.empty()) {
    if (FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "rb")) {
      std::string text;
      char buffer[4096];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < (1 << 20);) {
        text.append(buffer, got);
      }
      std::fclose(file);
      if (std::string folder = PicturesFolderOfUserDirs(text, homeFolder); !folder.empty()) return folder;
    }
  }
  if (const char* named = std::getenv("XDG_PICTURES_DIR"); named != nullptr && named[0] == '/') {
    std::string folder = named;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder != homeFolder) return folder;
  }
  return homeFolder + "/Pictures";
}

bool FolderWritable(const std::string& folder) {
  const std::string path = SystemPath(folder);
  return !path.empty() && access(path.c_str(), W_OK | X_OK) == 0;
}

bool FileReadOnly(const std::string& path) {
  struct stat info {};
  if (!StatOf(path, info) || S_ISDIR(info.st_mode)) return false;
  return (info.st_mode & 0222) == 0 || access(SystemPath(path).c_str(), W_OK) != 0;
}

bool MakeFolders(const std::string& folder) {
  const std::string path = SystemPath(folder);
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = at == std::string::npos ? path : path.substr(0, at);
    if (!part.empty() && !FolderExists(part) && mkdir(part.c_str(), 0700) != 0 && !FolderExists(part)) return false;
    if (at == std::string::npos) break;
  }
  return FolderExists(path);
}

}  // namespace tavrel
