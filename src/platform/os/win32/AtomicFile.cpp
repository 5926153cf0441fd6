// Atomic replacement on Windows: the bytes go to a new file beside the old one, are flushed to
// disk, and ReplaceFileW puts the new file in the old one's place (keeping the old file's
// attributes and security); a first file is moved into place with MoveFileExW.
#include "platform/system/AtomicFile.h"

#include <windows.h>

#include <atomic>

#include "platform/os/win32/WideText.h"

namespace tavrel {
namespace {

std::string Failure(const char* what, const std::wstring& where, DWORD error) {
  return std::string(what) + " " + win32::Utf8(where) + ": " + win32::ErrorText(error);
}

// A name beside `path` that no other writer of this process or another one picks at once.
std::wstring NewFileName(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  wchar_t suffix[48];
  wsprintfW(suffix, L".new-%lu-%u", GetCurrentProcessId(), counter.fetch_add(1));
  return path + suffix;
}

}  // namespace

std::string WriteFileAtomically(const std::string& requestedPath, std::string_view bytes) {
  const std::wstring path = win32::WidePath(requestedPath);
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = NewFileName(path);
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return Failure("cannot create a new file beside", path, GetLastError());

  auto abandon = [&](const char* what) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    DeleteFileW(temp.c_str());
    return Failure(what, temp, error);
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
    return Failure("cannot close", temp, error);
  }
  const bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (exists && ReplaceFileW(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    return {};
  }
  // No old file, or a file system that cannot replace: a rename over the old name, written through.
  if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  const DWORD error = GetLastError();
  DeleteFileW(temp.c_str());
  return Failure("cannot replace", path, error);
}

}  // namespace tavrel
