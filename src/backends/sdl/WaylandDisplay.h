// The show's own connection to the Wayland compositor and the globals it needs: the compositor,
// shared memory, the desktop shell (xdg_wm_base, answered when it pings), the first seat, and
// every output with its place and scale (WaylandOutputs.h), followed as outputs come and go.
//
// The shared-memory global is bound on a queue of its own (BufferQueue), so that the frame
// buffers made from it deliver their releases there (WaylandBuffers.h); everything else uses the
// connection's default queue, which the event source (WaylandEventSource.h) dispatches.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/WaylandOutputs.h"
#include "platform/graphics/Geometry.h"

struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct xdg_wm_base;

namespace tavrel {

class WaylandDisplay {
 public:
  struct Monitor {
    std::uint32_t name = 0;  // the output's global name
    wl_output* output = nullptr;
    Rect place;
    int scale = 1;
  };

  // Null when no compositor answers at WAYLAND_DISPLAY, or it lacks a global the show needs
  // (compositor, shared memory, desktop shell); `why` then says which.
  static std::unique_ptr<WaylandDisplay> Connect(std::string& why);
  ~WaylandDisplay();
  WaylandDisplay(const WaylandDisplay&) = delete;
  WaylandDisplay& operator=(const WaylandDisplay&) = delete;

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  std::uint32_t CompositorVersion() const { return compositorVersion_; }
  wl_event_queue* BufferQueue() const { return bufferQueue_; }
  wl_shm* BufferShm() const { return bufferShm_; }
  wl_shm* Shm() const { return shm_; }
  xdg_wm_base* Shell() const { return shell_; }
  wl_seat* Seat() const { return seat_; }
  // What the seat has (WL_SEAT_CAPABILITY_*), as last told; and a callback for each change.
  std::uint32_t SeatCapabilities() const { return seatCapabilities_; }
  std::function<void(std::uint32_t)> OnSeatCapabilities;

  // The outputs that told their place, the main one first.
  std::vector<Monitor> Monitors() const;
  // The scale of an output; 1 for one not known.
  int ScaleOf(wl_output* output) const;

  // An output came, changed its place or scale, or went: the monitors are not what they were.
  // Called while an event is dispatched; an output that went is destroyed after it returns.
  std::function<void()> OnMonitorsChanged;

 private:
  struct OutputProxy {
    std::uint32_t name = 0;
    wl_output* handle = nullptr;
    std::uint32_t version = 0;
  };

  WaylandDisplay() = default;
  std::uint32_t NameOf(wl_output* output) const;

  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t compositorVersion_ = 0;
  wl_shm* shm_ = nullptr;
  wl_event_queue* bufferQueue_ = nullptr;
  wl_shm* bufferShm_ = nullptr;  // a wrapper of shm_ on bufferQueue_
  xdg_wm_base* shell_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::uint32_t seatVersion_ = 0;
  std::uint32_t seatCapabilities_ = 0;
  WaylandOutputs outputs_;
  std::vector<OutputProxy> proxies_;
};

}  // namespace tavrel
