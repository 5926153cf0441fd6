// The preview on Windows. With a host window (`/p HWND`) the preview is a child window of the
// host that fills its client area, follows its size, and ends the program when the host goes
// away (the system destroys a child with its parent). Without one it is an ordinary window of
// the designed size and place. Returns false only when no window can be made at all.
#pragma once

#include <cstdint>

namespace tavrel {

bool RunPreviewWin32(std::int32_t hostWindow);

}  // namespace tavrel
