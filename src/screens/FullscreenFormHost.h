// What the full-screen show window's logic (TFullscreenForm) needs from the backend window that
// hosts it. The backend makes the window borderless, on top of all others, over the whole
// screen and without a task-bar entry; turns its input into FormMessages for the form's message
// filter; and ends its loop when the application quits.
#pragma once

#include <cstdint>

#include "platform/Window.h"

namespace tavrel {

class FullscreenFormHost {
 public:
  virtual ~FullscreenFormHost() = default;

  // The client area the show draws on.
  virtual Window& Surface() = 0;
  // The window's handle, as SetTopmost and the password check know it (0 when it has none).
  virtual std::int32_t Handle() const = 0;
  virtual bool Visible() const = 0;
  // No border, and maximized over the whole screen.
  virtual void MakeBorderlessFullScreen() = 0;
  virtual void Hide() = 0;
  // Shows or hides the mouse cursor over the window (the form keeps the display counter).
  virtual void SetCursorVisible(bool visible) = 0;
};

}  // namespace tavrel
