// Existence tests, folder listing and the well-known folders on Windows: file attributes,
// FindFirstFileW, GetModuleFileNameW, long names of short ones (GetLongPathNameW, the shell's
// display name) and the user's roaming application-data folder. Names cross
// the edge as UTF-16 (WideText.h), so folders named in any script work.
#include "platform/system/FileSystem.h"

#include <windows.h>

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cctype>
#include <string>

#include "platform/os/win32/WideText.h"

namespace tavrel {

using win32::Utf8;
using win32::WidePath;

extern const char kFolderSeparator = '\\';

namespace {

// Attributes of what `path` names, following links; INVALID_FILE_ATTRIBUTES when nothing. A name
// holding a NUL byte would reach the system cut short, naming something else: it names nothing.
DWORD AttributesOf(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(WidePath(path).c_str());
}

// True for "X:\..." and "\\server\...": a folder the process's current folder cannot change.
bool IsAbsoluteWindowsPath(const std::string& path) {
  const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                     (path[2] == '\\' || path[2] == '/');
  const bool share = path.size() >= 3 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
  return drive || share;
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsRegularFile(const std::string& path) {
  // A device or a folder is not a file the show may open; asking for attributes opens nothing.
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool FolderWritable(const std::string& folder) {
  // Access rights on Windows are lists, not bits: the one sure answer is making a file there,
  // which the system removes again when its handle closes.
  const std::string probe =
      folder + "\\.tavrel-write-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
  HANDLE file = CreateFileW(WidePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool FileReadOnly(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool MakeFolders(const std::string& folder) {
  // Each folder on the way is made in turn; one that exists already is simply passed.
  for (std::size_t at = folder.find_first_of("\\/", 1); at != std::string::npos;
       at = folder.find_first_of("\\/", at + 1)) {
    CreateDirectoryW(WidePath(folder.substr(0, at)).c_str(), nullptr);
  }
  CreateDirectoryW(WidePath(folder).c_str(), nullptr);
  return FolderExists(folder);
}

namespace {

// The names in `folder` (but "." and "..") whose attributes `keep` takes.
template <typename Keep>
std::vector<std::string> ListFolder(const std::string& folder, Keep keep) {
  std::vector<std::string> names;
  if (folder.find('\0') != std::string::npos) return names;  // names nothing, as above
  std::wstring pattern = WidePath(folder);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Utf8(found.cFileName);
    if (name != "." && name != ".." && keep(found.dwFileAttributes)) names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace

std::vector<std::string> ListFolderFiles(const std::string& folder) {
  return ListFolder(folder, [](DWORD attributes) { return !(attributes & FILE_ATTRIBUTE_DIRECTORY); });
}

std::vector<std::string> ListFolderFolders(const std::string& folder) {
  // Junctions and folder links are left out, as links are on POSIX.
  return ListFolder(folder, [](DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  });
}

std::string RunningProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return Utf8(path);
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

// No folder of the system's holds a builder's files: without its registry key, a saver's own
// folder is the install folder.
std::vector<std::string> SharedDataFolders() { return {}; }

std::string LongPathOf(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return path;
  const std::wstring wide = WidePath(path);
  std::wstring longPath(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetLongPathNameW(wide.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
    if (length == 0) break;
    if (length < longPath.size()) {
      longPath.resize(length);
      return Utf8(longPath);
    }
    longPath.resize(length);
  }
  // The long names could not be read: the shell may still know the file's display name.
  const std::size_t mark = path.find_last_of("\\/");
  const std::string name = path.substr(mark == std::string::npos ? 0 : mark + 1);
  if (name.find('~') == std::string::npos) return path;
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(wide.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) || info.szDisplayName[0] == L'\0')
    return path;
  return path.substr(0, mark == std::string::npos ? 0 : mark + 1) + Utf8(info.szDisplayName);
}

std::string UserConfigFolder() {
  // %APPDATA% is the environment's name for the user's roaming application-data folder, which
  // the logon sets to the known folder below. It is asked first, as $XDG_CONFIG_HOME is on Linux,
  // so one start (or a test) can point the saver's own settings elsewhere; a relative value is
  // not taken, or the saver's current folder would decide where its settings live.
  std::string text;
  if (const DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0); length > 1) {
    std::wstring value(length, L'\0');
    const DWORD got = GetEnvironmentVariableW(L"APPDATA", value.data(), length);
    if (got > 0 && got < length) {
      value.resize(got);
      text = Utf8(value);
    }
  }
  if (!IsAbsoluteWindowsPath(text)) {
    text.clear();
    PWSTR known = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known)) && known) {
      text = Utf8(known);
    }
    CoTaskMemFree(known);
  }
  if (!IsAbsoluteWindowsPath(text)) return {};
  while (text.size() > 3 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  return text;
}

std::string UserPicturesFolder() {
  std::string text;
  PWSTR known = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &known)) && known) text = Utf8(known);
  CoTaskMemFree(known);
  if (!IsAbsoluteWindowsPath(text)) return {};
  while (text.size() > 3 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  return text;
}

}  // namespace tavrel
