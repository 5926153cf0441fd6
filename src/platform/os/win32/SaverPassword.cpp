// The screen-saver password change through the system folder's MPR.DLL, loaded by its full path
// so no other library of that name is picked up.
#include "platform/system/SaverPassword.h"

#include <windows.h>

#include <string>

namespace tavrel {

std::int32_t ChangeSystemSaverPassword(std::int32_t parentWindow) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return -1;
  std::wstring path(folder, length);
  if (path.back() != L'\\') path += L'\\';
  path += L"MPR.DLL";
  HMODULE library = LoadLibraryW(path.c_str());
  if (!library) return -1;
  using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, void*);
  auto change = reinterpret_cast<Change>(reinterpret_cast<void*>(GetProcAddress(library, "PwdChangePasswordA")));
  std::int32_t result = -1;
  if (change) {
    result = static_cast<std::int32_t>(
        change("SCRSAVE", reinterpret_cast<HWND>(static_cast<std::intptr_t>(parentWindow)), 0, nullptr));
  }
  FreeLibrary(library);
  return result;
}

}  // namespace tavrel
