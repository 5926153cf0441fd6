// Window messages as the full-screen window's message filter sees them (screens/
// FullscreenFormInput.h): keys carry the system's own virtual-key numbers.
#pragma once

#include <windows.h>

#include <optional>

#include "screens/FullscreenFormInput.h"

namespace tavrel {

// The form message for an input, system-command or close message; nothing for other messages.
// WM_CLOSE and the system command SC_CLOSE are close requests.
std::optional<FormMessage> FormMessageOf(UINT message, WPARAM wParam);

}  // namespace tavrel
