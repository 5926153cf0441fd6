// What the preview window's logic (TPreviewForm) needs from the backend window that hosts it.
#pragma once

#include <cstdint>

#include "platform/Window.h"
#include "platform/graphics/Geometry.h"

namespace tavrel {

class PreviewFormHost {
 public:
  virtual ~PreviewFormHost() = default;

  // The client area the show draws on.
  virtual Window& Surface() = 0;
  // The host window's rectangle on its screen (GetWindowRect); only asked with a host window.
  virtual Rect HostWindowRect() const = 0;
};

}  // namespace tavrel
