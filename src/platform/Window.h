// The host window a windowless control (the stage) draws on.
//
// Contract, in the order things happen:
//   - The control asks for a repaint of part of the window with Invalidate(r): r is in the
//     window's client coordinates, nothing is erased, and the marked areas accumulate.
//   - Update() paints the invalid area now: the window calls OnPaint once (on the calling
//     thread, which must be the main thread) and clears the invalid area. A backend may also
//     call OnPaint on its own, from its message loop, when the system asks for a repaint.
//   - Inside OnPaint the control builds its image off screen and hands it over with Present():
//     the pixels reach the screen only inside the area being painted (the invalid area), so a
//     frame that changed one rectangle puts only that rectangle on the screen.
//   - OnResize fires after the client size changed.
// ClientSize() is the window's drawable area; a control that fills the window takes it as its
// own size. Main thread only. Implementations: HeadlessWindow (tests, tools); the SDL backend.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace tavrel {

class Window {
 public:
  virtual ~Window() = default;

  // The client area as (0, 0, width, height).
  virtual Rect ClientRect() const = 0;
  // Marks `area` for repaint, without erasing it first.
  virtual void Invalidate(const Rect& area) = 0;
  // Paints the invalid area now (calls OnPaint), if there is one.
  virtual void Update() = 0;
  // Only inside OnPaint: draws `pixels` with its top-left corner at `at`, clipped to the area
  // being painted. With `leaveOut`, pixels of that colour are not drawn and the window keeps what
  // it showed there.
  virtual void Present(const Bitmap& pixels, Point at, std::optional<Colour> leaveOut) = 0;
  // The dots per inch of the monitor the window is on, as the system scales what it shows there:
  // 96 at 100 %, 192 at 200 %. Text sized in points is drawn at it, so a caption is as large to
  // the eye on every monitor while pictures keep the monitor's own pixels.
  virtual std::int32_t DotsPerInch() const { return ScreenDotsPerInch; }

  // The window asks its content to paint; set by the control that fills it.
  std::function<void()> OnPaint;
  std::function<void()> OnResize;
};

}  // namespace tavrel
