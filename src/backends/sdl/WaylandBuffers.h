// The frame buffers of one Wayland surface: shared-memory buffers of our own, handed over with
// only the painted rectangles marked as damaged, as the X11 window surface does. Used by the
// sub-surface that SdlWindow lays over SDL's Wayland window (SdlWindowWayland.h) and by the show's
// own full-screen windows (WaylandWindow.h).
//
// Two buffers alternate (a third or fourth only while the compositor holds the others). The
// buffer about to be painted is first brought up to date from the one on screen, by copying the
// rectangles painted since it was last shown (FrameBufferRing), so each frame writes its own
// rectangles and the previous frame's, never the whole surface.
//
// The shared-memory global given must deliver its events on `queue`: the buffers made from it
// then do too, and waiting for the compositor to let one go (a round trip on that queue)
// dispatches nothing else, such as input, in the middle of a paint. Main thread only.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/sdl/SdlWindowBuffers.h"
#include "platform/graphics/Geometry.h"

struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;

namespace tavrel {

struct PixelExtent {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelExtent&, const PixelExtent&) = default;
};

class WaylandSurfaceBuffers {
 public:
  // `compositorVersion` 4 and up: damage is marked in buffer pixels, exact at any scale.
  WaylandSurfaceBuffers(wl_display* display, wl_event_queue* queue, wl_compositor* compositor,
                        std::uint32_t compositorVersion, wl_shm* shm, wl_surface* surface);
  // Destroys the buffers; the surface stays its owner's.
  ~WaylandSurfaceBuffers();
  WaylandSurfaceBuffers(const WaylandSurfaceBuffers&) = delete;
  WaylandSurfaceBuffers& operator=(const WaylandSurfaceBuffers&) = delete;

  // The surface's size in pixels and its buffer scale: buffers of another size are made again,
  // and the next frame paints everything.
  void Resize(PixelExtent pixels, int scale);
  PixelExtent Size() const { return size_; }
  // Whether the next frame must paint the whole surface: nothing of ours is on screen yet.
  bool NeedsWholeFrame() const { return needsWhole_; }
  void RequireWholeFrame() { needsWhole_ = true; }

  // The buffer to paint in, up to date with the screen; null while the compositor holds every
  // buffer or none can be made. Then FinishFrame with the rectangles painted, in pixels: only they
  // are marked as damaged, and the surface is committed.
  SDL_Surface* StartFrame();
  void FinishFrame(const std::vector<Rect>& painted);

 private:
  struct Buffer {
    wl_buffer* handle = nullptr;
    void* pixels = nullptr;
    std::size_t bytes = 0;
    SDL_Surface* surface = nullptr;
    std::size_t slot = 0;  // in ring_
    WaylandSurfaceBuffers* owner = nullptr;
  };

  void Drop();
  Buffer* MakeBuffer();
  Buffer* FreeBuffer();
  void CopyRect(const Buffer& from, Buffer& to, const Rect& r) const;
  static void OnRelease(void* data, wl_buffer* buffer);

  wl_display* display_;
  wl_event_queue* queue_;
  wl_compositor* compositor_;
  std::uint32_t compositorVersion_;
  wl_shm* shm_;
  wl_surface* surface_;
  std::vector<std::unique_ptr<Buffer>> buffers_;  // in the order of ring_'s slots
  FrameBufferRing ring_;
  Buffer* painting_ = nullptr;  // between StartFrame and FinishFrame
  PixelExtent size_{};
  int scale_ = 1;
  bool needsWhole_ = true;
};

// A shared-memory file of `bytes` bytes for the compositor; -1 when there is none.
int WaylandSharedMemory(std::size_t bytes);

}  // namespace tavrel
