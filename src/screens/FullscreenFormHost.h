// What one screen of the full-screen show (TFullscreenForm) needs from the backend window that
// hosts it. The backend makes the window borderless, on top of all others, over its whole screen
// and without a task-bar entry; turns its input into FormMessages for the show's message filter
// (ShowBackend.h says how); and closes it when the show is over.
#pragma once

#include <cstdint>

#include "platform/Window.h"

namespace tavrel {

class FullscreenFormHost {
 public:
  virtual ~FullscreenFormHost() = default;

  // The client area the show draws on.
  virtual Window& Surface() = 0;
  // The window's handle, as the password check knows it (0 when it has none).
  virtual std::int32_t Handle() const = 0;
  virtual bool Visible() const = 0;
  // No border, and maximized over the whole screen.
  virtual void MakeBorderlessFullScreen() = 0;
  // Keeps the window above all others (`on`), or lets it go back among them while the password
  // check asks in front of it.
  virtual void SetTopmost(bool on) = 0;
  virtual void Hide() = 0;
};

}  // namespace tavrel
