// SDL input events as the full-screen window's message filter sees them (screens/
// FullscreenFormInput.h): keys with their virtual-key numbers, mouse moves and buttons.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "screens/FullscreenFormInput.h"

namespace tavrel {

// The virtual-key number of an SDL key; 0 for a key without one (it is still a key press).
std::int32_t VirtualKeyOf(SDL_Keycode key);

// As the system reports them: keys held with Alt, and F10, are system keys (SDL's windows and the
// show's own Wayland windows alike).
bool IsSystemKey(std::int32_t virtualKey, bool altHeld);

// The message for an input event; nothing for events that are not input.
std::optional<FormMessage> FormMessageOf(const SDL_Event& event);

}  // namespace tavrel
