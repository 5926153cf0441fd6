#include "platform/system/WholeFile.h"

#include <windows.h>

#include <algorithm>

#include "platform/os/win32/WideText.h"

namespace tavrel {
namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

WholeFile Refused(std::string why) { return WholeFile{{}, std::move(why)}; }
WholeFile LastError() { return Refused(win32::ErrorText(GetLastError())); }
std::string TooLarge(std::uint64_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
  // Others may keep reading, writing or renaming the file meanwhile, as on POSIX. A folder does
  // not open without backup semantics, so it is refused here already.
  const FileHandle file(CreateFileW(win32::WidePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(win32::WidePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return Refused("not a regular file");
    }
    WholeFile refused = Refused(win32::ErrorText(error));
    // A missing folder on the way leaves the file as missing as a missing name does (ENOENT on
    // POSIX covers both): a first save then makes the file instead of refusing to.
    refused.Missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return refused;
  }
  // Pipes, consoles and devices named like a file are not read.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return Refused("not a regular file");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return LastError();
  const auto bytes = static_cast<std::uint64_t>(size.QuadPart);
  if (bytes > maxBytes) return Refused(TooLarge(maxBytes));

  WholeFile whole;
  whole.Bytes.resize(static_cast<std::size_t>(bytes));
  std::size_t done = 0;
  // The size read above fills the buffer; whatever the file grew by meanwhile is read after it.
  for (;;) {
    if (done == whole.Bytes.size()) {
      if (whole.Bytes.size() >= maxBytes) break;
      whole.Bytes.resize(whole.Bytes.size() + 65536);
    }
    const std::size_t room = whole.Bytes.size() - done;
    DWORD got = 0;
    if (!ReadFile(file.get(), whole.Bytes.data() + done, static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30)),
                  &got, nullptr)) {
      return LastError();
    }
    if (got == 0) break;
    done += got;
    if (done > maxBytes) return Refused(TooLarge(maxBytes));
  }
  whole.Bytes.resize(done);
  return whole;
}

}  // namespace tavrel
