// Temporary files on Windows: CREATE_NEW never opens an existing file, folder or link of the name,
// and the file gets the user's default security (in the user's own folders: the user only).
#include "platform/system/TempFile.h"

#include <windows.h>

#include <algorithm>

#include "platform/os/win32/WideText.h"

namespace tavrel {

bool WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::wstring name = win32::WidePath(path);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) break;
    done += written;
  }
  const bool closed = CloseHandle(file) != 0;
  if (done == bytes.size() && closed) return true;
  DeleteFileW(name.c_str());
  return false;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(win32::WidePath(path).c_str()) != 0; }

}  // namespace tavrel
