// The show's own Wayland connection as the real application's event source
// (platform/runtime/EventSource.h):
//
//   Pump()      reads what the compositor sent (without waiting) and dispatches every event of
//               the connection's default queue, in order;
//   WaitFor(ms) sends what is still unsent, then sleeps in poll() on the connection and an
//               eventfd until the compositor sends something, Wake() is called or the time is up;
//               what it reads is queued for the next Pump, never dispatched while waiting;
//   Wake()      writes the eventfd, from any thread.
// Reading follows libwayland's protocol for it (prepare_read, then read_events or cancel_read),
// so no event is lost between a dispatch and the next poll. Nothing polls while the show is idle.
// A connection that fails (the compositor gone, a protocol error) calls OnLost once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/runtime/EventSource.h"

struct wl_display;

namespace tavrel {

class WaylandEventSource final : public EventSource {
 public:
  explicit WaylandEventSource(wl_display* display);
  ~WaylandEventSource() override;
  WaylandEventSource(const WaylandEventSource&) = delete;
  WaylandEventSource& operator=(const WaylandEventSource&) = delete;

  bool Pump() override;
  void WaitFor(std::uint32_t ms) override;
  void Wake() override;

  // The connection failed; the message says why. Main thread, once.
  std::function<void(const char* why)> OnLost;
  // From any thread: OnEndRequested runs at the next Pump, on the main thread.
  void RequestEnd() {
    endRequested_.store(true);
    Wake();
  }
  std::function<void()> OnEndRequested;

 private:
  // Sends what is queued; false while the socket takes no more (then poll waits to write).
  bool Flush();
  // Reads what is waiting on the socket, within `timeoutMs` (0: only what is there).
  void Read(int timeoutMs);
  void Lost(const char* why);

  wl_display* display_;
  int wakeFd_ = -1;
  bool lost_ = false;
  std::atomic<bool> endRequested_{false};
};

}  // namespace tavrel
