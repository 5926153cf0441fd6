// Atomic replacement on Windows: the bytes go to a new file beside the old one, are flushed to
// disk, and ReplaceFileW puts the new file in the old one's place (keeping the old file's
// attributes and security); a first file is moved into place with MoveFileExW. New files that
// killed saves left behind are removed first, as on POSIX systems, and only those: they have a
// hidden name of the save's own and the attributes the save gives them (hidden and temporary),
// which a user's file of a similar name (a backup named by hand) does not have.
#include "platform/system/AtomicFile.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cwchar>
#include <iterator>

#include "platform/os/win32/WideText.h"

namespace tavrel {
namespace {

std::string Failure(const char* what, const std::string& where, DWORD error) {
  return std::string(what) + " " + where + ": " + win32::ErrorText(error);
}

// The characters of a new file's six-character tag, as a POSIX save names its new files.
constexpr wchar_t kTagCharacters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTagLength = 6;

constexpr wchar_t kSaveMark[] = L".tavrel-save-";
constexpr DWORD kNewFileAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;

// "." + the file's name + kSaveMark, in the file's folder (which `folder` receives).
std::wstring NewFilePrefix(const std::wstring& path, std::wstring* folder = nullptr) {
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::wstring in = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
  if (folder != nullptr) *folder = in;
  return in + L"." + (slash == std::wstring::npos ? path : path.substr(slash + 1)) + kSaveMark;
}

// A name beside `path` that no other writer of this process or another one picks at once:
// NewFilePrefix and six letters or digits drawn from the process, a counter and the clock.
std::wstring NewFileName(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  std::uint64_t seed =
      (std::uint64_t(GetCurrentProcessId()) << 32) ^ (std::uint64_t(counter.fetch_add(1)) << 20) ^ GetTickCount64();
  std::wstring name = NewFilePrefix(path);
  for (std::size_t i = 0; i < kTagLength; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    name += kTagCharacters[(seed >> 33) % (std::size(kTagCharacters) - 1)];
  }
  return name;
}

// Removes the new files that saves killed before their rename left beside `path`: files named
// NewFilePrefix and six characters, hidden and temporary as the save made them. Only one copy of
// a saver runs at a time, so none of them belongs to a save in progress.
void RemoveLeftovers(const std::wstring& path) {
  std::wstring folder;
  const std::wstring full = NewFilePrefix(path, &folder);
  const std::wstring prefix = full.substr(folder.size());
  WIN32_FIND_DATAW found;
  const std::wstring pattern = full + std::wstring(kTagLength, L'?');
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // "?" also matches nothing at the end of a name, so the length is checked; links and folders
    // are left alone.
    const bool ours = std::wcslen(found.cFileName) == prefix.size() + kTagLength &&
                      !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
                      (found.dwFileAttributes & kNewFileAttributes) == kNewFileAttributes;
    if (ours) DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

std::string WriteFileAtomically(const std::string& requestedPath, std::string_view bytes) {
  const std::wstring path = win32::WidePath(requestedPath);
  // Only a regular file or nothing is replaced: a rename over a folder or a device would lose
  // what is there (Wine's MoveFileExW replaces an empty folder).
  if (const DWORD attributes = GetFileAttributesW(path.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    return requestedPath + " is not a regular file";
  }
  RemoveLeftovers(path);
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = NewFileName(path);
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, kNewFileAttributes, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return Failure("cannot create a new file beside", requestedPath, GetLastError());
  // Messages name the files as the caller wrote the path.
  const std::string tempName = win32::Utf8(temp);

  auto abandon = [&](const char* what) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    DeleteFileW(temp.c_str());
    return Failure(what, tempName, error);
  };
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return abandon("cannot write");
    bytes.remove_prefix(written);
  }
  if (!FlushFileBuffers(file)) return abandon("cannot flush");
  if (!CloseHandle(file)) {
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    return Failure("cannot close", tempName, error);
  }
  // Written whole: from here on the file is no leftover, and it takes its place as a plain file.
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  const bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (exists && ReplaceFileW(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    return {};
  }
  // No old file, or a file system that cannot replace: a rename over the old name, written through.
  if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  const DWORD error = GetLastError();
  DeleteFileW(temp.c_str());
  return Failure("cannot replace", requestedPath, error);
}

}  // namespace tavrel
