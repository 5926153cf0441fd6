// Atomic replacement on Windows: the bytes go to a new file beside the old one, are flushed to
// disk, and ReplaceFileW puts the new file in the old one's place (keeping the old file's
// attributes and security); a first file is moved into place with MoveFileExW. New files that
// killed saves left behind are removed first, as on POSIX systems, and only those: their name is
// the save's own and ends in the file's own index number (the system's number for the file on its
// volume), which a user's file of a similar name (a backup named by hand, a copy) does not have.
#include "platform/system/AtomicFile.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <string>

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

// The file's index number and its count of names, read through a handle that asks for no access.
bool FileIndexOf(const std::wstring& name, std::uint64_t& index, DWORD& links) {
  HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool read = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  index = std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  links = info.nNumberOfLinks;
  return read;
}

// Removes the new files that saves killed before their rename left beside `path`: files named
// NewFilePrefix, six characters, "." and their own index number, with no other name, no link and
// no folder. Only one copy of a saver runs at a time, so none of them belongs to a save in
// progress.
void RemoveLeftovers(const std::wstring& path) {
  std::wstring folder;
  const std::wstring full = NewFilePrefix(path, &folder);
  const std::wstring prefix = full.substr(folder.size());
  WIN32_FIND_DATAW found;
  const std::wstring pattern = full + L"*";
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name.size() <= prefix.size() + kTagLength + 1 || name[prefix.size() + kTagLength] != L'.') continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    const std::wstring digits = name.substr(prefix.size() + kTagLength + 1);
    if (digits.size() > 20 || digits.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    std::uint64_t index = 0;
    DWORD links = 0;
    if (FileIndexOf(folder + name, index, links) && links == 1 && std::to_wstring(index) == digits) {
      DeleteFileW((folder + name).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Makes the new file beside `path` under its own name: NewFileName, then "." and the file's index
// number, which is known only once the file exists. The file is made, named again (a move that
// never replaces anything) and opened for writing; `file` receives the handle.
std::wstring CreateNewFile(const std::wstring& path, HANDLE& file) {
  file = INVALID_HANDLE_VALUE;
  std::wstring unique;
  for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    unique = NewFileName(path);
    file = CreateFileW(unique.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return unique;
  CloseHandle(file);
  const std::wstring tagged =
      unique + L"." + std::to_wstring(std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow);
  const std::wstring name = MoveFileExW(unique.c_str(), tagged.c_str(), 0) ? tagged : unique;
  file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    DeleteFileW(name.c_str());
    SetLastError(error);
  }
  return name;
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
  HANDLE file = INVALID_HANDLE_VALUE;
  const std::wstring temp = CreateNewFile(path, file);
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
