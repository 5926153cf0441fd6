// How an SdlWindow puts its pixels on a Wayland compositor: in shared-memory buffers of its own,
// handed over with only the painted rectangles marked as damaged, as the X11 window surface does.
// Used by the preview in its own window, and by the full-screen show only where the show's own
// Wayland client cannot run (WaylandShow.h): an SDL window on Wayland still loads SDL's OpenGL
// driver, however it is drawn.
//
// Why not SDL's window surface: SDL 2.26 has no shared-memory surface on Wayland. Its stand-in
// draws the surface through an OpenGL renderer (a software one where there is no GPU) and sends
// the whole frame on every update, whatever rectangles it is given; and SDL marks its own surface
// as wholly damaged at every frame the compositor draws. Measured at 1920x1080, transitions then
// cost the show twice the processor time and 2.6 times the memory of the same show on X11.
//
// So the pixels go on a surface of our own, a sub-surface of SDL's window surface, at its origin
// and above it, updated on its own (desynchronised) and opaque. SDL's surface keeps the window
// (its role, its input: ours takes none, so pointer and keys go to SDL's) and holds one black
// buffer that is never written; it is committed only when the window is shown or changes size,
// so the full damage SDL adds to it never reaches the screen in between.
//
// Pixels are the output's physical pixels: the buffers are the window's size times the scale of
// the output the surface is on (the largest, while it spans several), and the surface says so
// (buffer scale), so the compositor shows them one to one. An output with scale 2 gets a stage of
// its physical pixels, and a 1-pixel pattern stays 1-pixel sharp.
//
// The buffers and their damage are WaylandSurfaceBuffers' (WaylandBuffers.h).
//
// Main thread only, like SDL's own use of the Wayland connection. Our requests and events go
// through a queue of our own, dispatched only here. The globals we bind on it (compositor,
// sub-compositor, shared memory, outputs) are bound once per connection and kept while it lasts:
// the compositor names every output a client has bound in the enter events of every surface, SDL's
// included, and SDL 2.26 reads such an output before it checks whether it is one of its own, so an
// output object we had let go would crash it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/sdl/WaylandBuffers.h"
#include "platform/graphics/Geometry.h"

struct wl_buffer;
struct wl_display;
struct wl_output;
struct wl_subsurface;
struct wl_surface;

namespace tavrel {

class WaylandPresenter {
 public:
  using Extent = PixelExtent;

  // Null when `window` is not a Wayland window, or the compositor lacks shared memory or
  // sub-surfaces (the caller then uses SDL's window surface).
  static std::unique_ptr<WaylandPresenter> For(SDL_Window* window);
  ~WaylandPresenter();
  WaylandPresenter(const WaylandPresenter&) = delete;
  WaylandPresenter& operator=(const WaylandPresenter&) = delete;

  // The window's size in physical pixels: the size of what is painted.
  Extent PixelSize() const;
  int Scale() const { return scale_; }
  // Reads what the compositor said since (buffers it let go, outputs the surface entered or
  // left). True when the scale changed: the size in pixels may have changed, and everything must
  // be painted again.
  bool TakeNews();
  // The window changed size: the buffers are made again at the new size.
  void Resized();
  // Whether the next frame must paint the whole window: nothing of ours is on screen yet (a new
  // size, a new scale, a window shown again).
  bool NeedsWholeFrame() const { return buffers_->NeedsWholeFrame(); }

  // The buffer to paint in, up to date with the screen; null when nothing can be shown now (a
  // hidden window). Then FinishFrame with the rectangles painted, in pixels.
  SDL_Surface* StartFrame();
  void FinishFrame(const std::vector<Rect>& painted);

 private:
  struct Globals;

  WaylandPresenter() = default;
  bool Connect(SDL_Window* window, wl_display* display, wl_surface* parent);
  bool ShowParent();
  int ScaleFromOutputs() const;
  void ChooseScale();
  void Dispatch();

  static void OnEnter(void* data, wl_surface* surface, wl_output* output);
  static void OnLeave(void* data, wl_surface* surface, wl_output* output);

  SDL_Window* window_ = nullptr;
  wl_display* display_ = nullptr;
  wl_surface* parent_ = nullptr;
  Globals* globals_ = nullptr;
  wl_surface* surface_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  wl_buffer* black_ = nullptr;  // the parent's buffer
  Extent blackSize_{};
  std::vector<wl_output*> entered_;  // the outputs our surface is on
  std::unique_ptr<WaylandSurfaceBuffers> buffers_;
  int scale_ = 1;
  bool parentShown_ = false;
};

}  // namespace tavrel
