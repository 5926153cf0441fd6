// The screen-saver password change through the system folder's MPR.DLL, loaded from the system
// folder only so no other library of that name is picked up.
#include "platform/system/SaverPassword.h"

#include <windows.h>

#include "platform/system/Library.h"

namespace tavrel {

std::int32_t ChangeSystemSaverPassword(std::int32_t parentWindow) {
  const LibraryHandle library = OpenSystemLibrary("MPR.DLL");
  if (!library) return -1;
  using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, void*);
  auto change = reinterpret_cast<Change>(FindSymbol(library, "PwdChangePasswordA"));
  std::int32_t result = -1;
  if (change) {
    result = static_cast<std::int32_t>(
        change("SCRSAVE", reinterpret_cast<HWND>(static_cast<std::intptr_t>(parentWindow)), 0, nullptr));
  }
  CloseLibrary(library);
  return result;
}

}  // namespace tavrel
