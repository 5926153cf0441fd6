/*
 * Connects to the compositor, binds the globals the show needs through the registry listener, and
 * keeps the state of every output for the monitor list. Connect creates the registry and then runs
 * two round trips. The first brings the globals, which OnGlobal binds. The second brings the
 * geometry, mode, scale and done events of the outputs just bound. Output events reach
 * WaylandOutputs under the global's name, which NameOf finds from the proxy. A done that changes a
 * place or scale, or an output's removal, calls OnMonitorsChanged. A proxies_ entry and its
 * outputs_ entry are added together in OnGlobal and dropped together in OnGlobalRemove.
 */
#include "backends/sdl/WaylandDisplay.h"

#include <wayland-client.h>

#include <algorithm>
#include <string_view>

#include "xdg-shell-client-protocol.h"

namespace tavrel {
namespace {

struct OutputContext {
  WaylandDisplay* display;
  WaylandOutputs* outputs;
  std::uint32_t name;
};

}  // namespace

// Each failure after the connection is made returns null, which destroys self; its destructor
// copes with any member still null and disconnects.
std::unique_ptr<WaylandDisplay> WaylandDisplay::Connect(std::string& why) {
  wl_display* connection = wl_display_connect(nullptr);
  if (!connection) {
    why = "no Wayland compositor answers";
    return nullptr;
  }
  std::unique_ptr<WaylandDisplay> self(new WaylandDisplay());
  self->display_ = connection;
  self->registry_ = wl_display_get_registry(connection);
  // Static, because libwayland keeps a pointer to the listener for as long as the registry lives;
  // every callback gets this WaylandDisplay as its data.
  static const wl_registry_listener registryListener = {&WaylandDisplay::OnGlobal, &WaylandDisplay::OnGlobalRemove};
  wl_registry_add_listener(self->registry_, &registryListener, self.get());
  // The globals, then what the outputs say about themselves once bound.
  if (wl_display_roundtrip(connection) < 0 || wl_display_roundtrip(connection) < 0) {
    why = "the Wayland compositor stopped answering";
    return nullptr;
  }
  // The seat and the outputs are optional, but these three are not. The message names the first
  // one missing in the order compositor, shared memory, shell: with both shm and shell missing it
  // says wl_shm.
  if (!self->compositor_ || !self->shm_ || !self->shell_) {
    why = std::string("the Wayland compositor offers no ") + (!self->compositor_ ? "wl_compositor"
                                                              : !self->shm_      ? "wl_shm"
                                                                                 : "xdg_wm_base");
    return nullptr;
  }
  // Objects made through the wrapper, such as pools and then buffers, are put on bufferQueue_,
  // while shm_ itself stays on the default queue.
  self->bufferQueue_ = wl_display_create_queue(connection);
  self->bufferShm_ = static_cast<wl_shm*>(wl_proxy_create_wrapper(self->shm_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(self->bufferShm_), self->bufferQueue_);
  return self;
}

// The wrapper goes before the shm_ it wraps, and the final flush sends the release and destroy
// requests before the connection closes.
WaylandDisplay::~WaylandDisplay() {
  for (const OutputProxy& p : proxies_) {
    // Release also tells the compositor, but it exists only from the version named here; an output
    // bound below it is only destroyed locally.
    if (p.version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
      wl_output_release(p.handle);
    } else {
      wl_output_destroy(p.handle);
    }
  }
  if (bufferShm_) wl_proxy_wrapper_destroy(bufferShm_);
  if (seat_) {
    if (seatVersion_ >= WL_SEAT_RELEASE_SINCE_VERSION) {
      wl_seat_release(seat_);
    } else {
      wl_seat_destroy(seat_);
    }
  }
  if (shell_) xdg_wm_base_destroy(shell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (bufferQueue_) wl_event_queue_destroy(bufferQueue_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

// Of every kind except outputs, only the first global is bound; outputs are all bound. Versions
// are capped at what the listener tables below cover.
void WaylandDisplay::OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                              std::uint32_t version) {
  auto* self = static_cast<WaylandDisplay*>(data);
  const std::string_view kind = interface;
  if (kind == wl_compositor_interface.name && !self->compositor_) {
    // Version 4 marks damage in buffer pixels, which stay exact at any scale.
    self->compositorVersion_ = std::min<std::uint32_t>(version, 4);
    self->compositor_ = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, self->compositorVersion_));
  } else if (kind == wl_shm_interface.name && !self->shm_) {
    self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (kind == xdg_wm_base_interface.name && !self->shell_) {
    self->shell_ = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    // A client that does not answer is taken for hung.
    static const xdg_wm_base_listener shellListener = {
        [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }};
    xdg_wm_base_add_listener(self->shell_, &shellListener, self);
  } else if (kind == wl_seat_interface.name && !self->seat_) {
    // Version 4: the events the show reads, and the release of the seat and its devices.
    self->seatVersion_ = std::min<std::uint32_t>(version, 4);
    // A seat offered at version 7 is bound at 4; the listener below holds the two events that
    // versions up to 4 can send.
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, self->seatVersion_));
    // Told at once, before the seat's user is there: kept.
    static const wl_seat_listener seatListener = {
        [](void* data, wl_seat*, std::uint32_t caps) {
          auto* self = static_cast<WaylandDisplay*>(data);
          // WaylandSeat's constructor reads this stored value, then sets OnSeatCapabilities for
          // later changes.
          self->seatCapabilities_ = caps;
          if (self->OnSeatCapabilities) self->OnSeatCapabilities(caps);
        },
        [](void*, wl_seat*, const char*) {},
    };
    wl_seat_add_listener(self->seat_, &seatListener, self);
  } else if (kind == wl_output_interface.name) {
    // Version 2 tells the output's scale and when it has told all; 3 lets it be released.
    const std::uint32_t bound = std::min<std::uint32_t>(version, 3);
    // An output offered only at version 1 is skipped: without a done event it would never count as
    // told.
    if (bound < 2) return;
    auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, bound));
    // The WaylandOutputs entry and the proxy share the global name, and NameOf links them again
    // when the proxy's events arrive.
    self->outputs_.Add(name);
    self->proxies_.push_back({name, output, bound});
    static const wl_output_listener outputListener = {
        [](void* data, wl_output* o, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
           const char*, const char*, std::int32_t transform) {
          auto* self = static_cast<WaylandDisplay*>(data);
          // Values go into the pending state and count only at the output's next done.
          if (auto* told = self->outputs_.Pending(self->NameOf(o))) {
            told->x = x;
            told->y = y;
            told->transform = transform;
          }
        },
        [](void* data, wl_output* o, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
          auto* self = static_cast<WaylandDisplay*>(data);
          // Modes other than the current one are ignored, so only the current mode sets the size.
          if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
          if (auto* told = self->outputs_.Pending(self->NameOf(o))) {
            told->modeWidth = width;
            told->modeHeight = height;
          }
        },
        [](void* data, wl_output* o) {
          auto* self = static_cast<WaylandDisplay*>(data);
          // Done copies pending to current and reports a change only when the place or scale
          // moved, so a done that repeats what is known calls nothing.
          if (self->outputs_.Done(self->NameOf(o)) && self->OnMonitorsChanged) self->OnMonitorsChanged();
        },
        [](void* data, wl_output* o, std::int32_t factor) {
          auto* self = static_cast<WaylandDisplay*>(data);
          // A scale of 0 or below is stored as 1.
          if (auto* told = self->outputs_.Pending(self->NameOf(o))) told->scale = std::max(1, factor);
        },
        nullptr,  // name and description: version 4, not bound
        nullptr,
    };
    wl_output_add_listener(output, &outputListener, self);
  }
}

void WaylandDisplay::OnGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<WaylandDisplay*>(data);
  // Only outputs are followed after Connect: removing any other global, or an output never bound,
  // does nothing.
  if (!self->outputs_.Remove(name)) return;
  // The screens on it go first: nothing refers to the output when it is destroyed. Events that
  // still name it arrive with a null output, which every listener here ignores.
  if (self->OnMonitorsChanged) self->OnMonitorsChanged();
  const auto proxy = std::find_if(self->proxies_.begin(), self->proxies_.end(),
                                  [name](const OutputProxy& p) { return p.name == name; });
  if (proxy == self->proxies_.end()) return;
  if (proxy->version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(proxy->handle);
  } else {
    wl_output_destroy(proxy->handle);
  }
  self->proxies_.erase(proxy);
}

// Linear search over proxies_. A removed or null output gives 0, which Pending and Done treat as
// unknown and ScaleOf as scale 1.
std::uint32_t WaylandDisplay::NameOf(wl_output* output) const {
  for (const OutputProxy& p : proxies_) {
    if (p.handle == output) return p.name;
  }
  return 0;  // no global has the name 0
}

// Ordered by outputs_, which follows announcement order, and leaves out outputs with no done yet.
// For example, if outputs 5 and 9 were announced in that order and 9 has not sent done, the result
// is one monitor, named 5.
std::vector<WaylandDisplay::Monitor> WaylandDisplay::Monitors() const {
  std::vector<Monitor> monitors;
  for (const auto& [name, place] : outputs_.Places()) {
    for (const OutputProxy& p : proxies_) {
      if (p.name == name) monitors.push_back({name, p.handle, place, outputs_.ScaleOf(name)});
    }
  }
  return monitors;
}

int WaylandDisplay::ScaleOf(wl_output* output) const { return outputs_.ScaleOf(NameOf(output)); }

}  // namespace tavrel
