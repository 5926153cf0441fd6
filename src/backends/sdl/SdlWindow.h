// A window of the platform layer's window interface (platform/Window.h) over an SDL window's
// surface.
//
// Paints follow the interface's contract exactly: Invalidate collects rectangles, Update hands
// them to OnPaint as the clip, Present copies pixels into the window surface only inside that
// clip, and only those rectangles are sent to the screen (SDL_UpdateWindowSurfaceRects). Nothing
// is ever erased, so a frame that changed one rectangle puts only that rectangle on the screen.
// On X11, SdlVideo sets SDL_HINT_FRAMEBUFFER_ACCELERATION to "0" before the first surface is
// made: the surface is then plain shared memory, which is what makes small updates cheap. On
// Wayland SDL's window surface would send the whole frame on every update, so the window paints
// in shared-memory buffers of its own instead (WaylandPresenter, SdlWindowWayland.h), in the
// output's physical pixels: there the client area is the window's size times the output's scale.
//
// The owner feeds it the window's SDL events through HandleWindowEvent (exposure repaints the
// whole window, a new size fires OnResize). Main thread only. The SDL window is owned unless it
// was made from a foreign window the owner keeps.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "backends/sdl/SdlWindowWayland.h"
#include "platform/Window.h"

namespace tavrel {

// Whether `window` can be drawn on: on Wayland in buffers of our own (when the compositor offers
// shared memory and sub-surfaces), else in SDL's window surface. When it cannot (on Wayland,
// SDL's surface needs a working OpenGL or GLES renderer), says so on standard error, naming the
// window as `what`: a window without a surface would never show anything. It never asks SDL for
// the surface of a window our own buffers serve: SDL would put its renderer on it.
bool WindowCanBeDrawn(SDL_Window* window, const char* what);

// Adds `inside` (already within the client area) to the rectangles a window has yet to paint; more
// than a few dozen become their bounding box (AddRectWithin). Shared by every window of ours.
void AddPendingRect(std::vector<Rect>& pending, const Rect& inside);
// Copies `pixels` placed at `at` into `surface`, only inside the rectangles of `clip` (the area
// being painted); the number of pixels copied.
std::uint64_t PresentInClip(SDL_Surface* surface, const std::vector<Rect>& clip, const Bitmap& pixels, Point at,
                            std::optional<Colour> leaveOut);
// Copies `area` (in the surface's pixels, inside both) of `pixels` placed at `at` into `surface`,
// converting to the surface's format; with `leaveOut`, pixels of that colour keep what the surface
// had. Shared by every window that paints in an SDL surface.
void CopyBitmapInto(SDL_Surface* surface, const Bitmap& pixels, Point at, const Rect& area,
                    std::optional<Colour> leaveOut);

class SdlWindow final : public Window {
 public:
  // Takes ownership of `window` (destroyed with this object).
  explicit SdlWindow(SDL_Window* window);
  ~SdlWindow() override;
  // Lets go of the SDL window without destroying it: for a window destroyed under us, which SDL
  // would first hide and then wait for ever to see unmapped.
  void Abandon() {
    wayland_.reset();
    window_ = nullptr;
  }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  Rect ClientRect() const override;
  void Invalidate(const Rect& area) override;
  void Update() override;
  void Present(const Bitmap& pixels, Point at, std::optional<Colour> leaveOut) override;
  // On Wayland 96 times the output's scale; on X11 the desktop's text scale (Xft.dpi), read when
  // the window is made.
  std::int32_t DotsPerInch() const override;

  SDL_Window* Handle() const { return window_; }
  std::uint32_t Id() const { return SDL_GetWindowID(window_); }
  // Window events of this window: exposure, size changes, showing.
  void HandleWindowEvent(const SDL_WindowEvent& event);

  // Counts, for measurements: paints and the pixels sent to the screen.
  std::uint64_t Paints() const { return paints_; }
  std::uint64_t PixelsPresented() const { return pixelsPresented_; }
  // Physical pixels per window unit: the Wayland output's scale, 1 elsewhere.
  int Scale() const { return wayland_ ? wayland_->Scale() : 1; }

 private:
  SDL_Surface* Surface();
  void RepaintAll();

  SDL_Window* window_;
  std::unique_ptr<WaylandPresenter> wayland_;
  std::int32_t desktopDotsPerInch_ = ScreenDotsPerInch;
  SDL_Surface* target_ = nullptr;  // what Present draws in, during OnPaint
  std::vector<Rect> pending_;
  std::vector<Rect> painting_;
  std::vector<SDL_Rect> updateRects_;
  std::uint64_t paints_ = 0;
  std::uint64_t pixelsPresented_ = 0;
};

}  // namespace tavrel
