// The preview window on SDL, hosting TPreviewForm.
//
// With a host window (an X11 window id) the show draws straight into that window
// (SDL_CreateWindowFrom) and fills it, following its size; the program ends as soon as the host
// is destroyed (its DestroyNotify, or a BadWindow on it). An id that names no window ends the
// program at once. With host 0 the preview opens its own 517 by 392 window at (235, 129), and
// closing that window ends the program. Returns false when SDL cannot open a display here.
#pragma once

#include <cstdint>

namespace tavrel {

bool RunPreviewSdl(std::int32_t hostWindow);

}  // namespace tavrel
