// Window messages as the full-screen window's message filter sees them (screens/
// FullscreenFormInput.h): keys carry the system's own virtual-key numbers.
#pragma once

#include <windows.h>

#include <optional>

#include "screens/FullscreenFormInput.h"

namespace tavrel {

// The form message for an input or system-command message; nothing for other messages.
std::optional<FormMessage> FormMessageOf(UINT message, WPARAM wParam);

}  // namespace tavrel
