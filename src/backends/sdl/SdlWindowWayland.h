// How an SdlWindow puts its pixels on a Wayland compositor: in shared-memory buffers of its own,
// handed over with only the painted rectangles marked as damaged, as the X11 window surface does.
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
// Two buffers alternate (a third or fourth only while the compositor holds the others). The
// buffer about to be painted is first brought up to date from the one on screen, by copying the
// rectangles painted since it was last shown, so each frame writes its own rectangles and the
// previous frame's, never the whole window.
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

#include "backends/sdl/SdlWindowBuffers.h"
#include "platform/graphics/Geometry.h"

struct wl_buffer;
struct wl_display;
struct wl_output;
struct wl_subsurface;
struct wl_surface;

namespace tavrel {

class WaylandPresenter {
 public:
  struct Extent {
    int width = 0;
    int height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
  };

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
  // The window was hidden: SDL's surface lost its buffer, and the window is mapped again only
  // once it gets one, even when it is shown again before the next frame.
  void Hidden();
  // Whether the next frame must paint the whole window: nothing of ours is on screen yet (a new
  // size, a new scale, a window shown again).
  bool NeedsWholeFrame() const { return needsWhole_; }

  // The buffer to paint in, up to date with the screen; null when nothing can be shown now (a
  // hidden window). Then FinishFrame with the rectangles painted, in pixels.
  SDL_Surface* StartFrame();
  void FinishFrame(const std::vector<Rect>& painted);

 private:
  struct Buffer {
    wl_buffer* handle = nullptr;
    void* pixels = nullptr;
    std::size_t bytes = 0;
    SDL_Surface* surface = nullptr;
    std::size_t slot = 0;  // in ring_
    WaylandPresenter* owner = nullptr;
  };
  struct Globals;

  WaylandPresenter() = default;
  bool Connect(SDL_Window* window, wl_display* display, wl_surface* parent);
  void DropBuffers();
  Buffer* MakeBuffer();
  Buffer* FreeBuffer();
  bool ShowParent();
  int ScaleFromOutputs() const;
  void ChooseScale();
  void Dispatch();
  void CopyRect(const Buffer& from, Buffer& to, const Rect& r) const;

  static void OnRelease(void* data, wl_buffer* buffer);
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
  std::vector<wl_output*> entered_;               // the outputs our surface is on
  std::vector<std::unique_ptr<Buffer>> buffers_;  // in the order of ring_'s slots
  FrameBufferRing ring_;
  Buffer* painting_ = nullptr;  // between StartFrame and FinishFrame
  Extent size_{};               // of the buffers, in pixels
  int scale_ = 1;
  bool scaleSent_ = false;
  bool parentShown_ = false;
  bool needsWhole_ = true;
};

}  // namespace tavrel
