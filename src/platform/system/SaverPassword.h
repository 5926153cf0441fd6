// The system's own dialog for changing the screen-saver password, where the system has one.
//
// On Windows the system folder's MPR.DLL offers it (PwdChangePasswordA with the key name
// "SCRSAVE" and `parentWindow` as the dialog's parent); its result comes back as it is. Where
// there is no such dialog (POSIX systems), or the library or its entry is missing, or anything on
// the way fails, the answer is -1 and nothing is shown.
#pragma once

#include <cstdint>

namespace tavrel {

std::int32_t ChangeSystemSaverPassword(std::int32_t parentWindow);

}  // namespace tavrel
