/*
 * Drives the show's Wayland connection for the run loop. Pump reads without waiting and dispatches
 * the default queue. WaitFor blocks in poll until the compositor or the eventfd stirs, and Wake
 * writes that eventfd from any thread. Both reading paths go through Read. After any failure, Lost
 * runs once; from then on Pump returns false and WaitFor watches only the eventfd.
 */
#include "backends/sdl/WaylandEventSource.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tavrel {

WaylandEventSource::WaylandEventSource(wl_display* display)
    : display_(display), wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (wakeFd_ < 0) throw std::runtime_error(std::string("Wayland event source: no eventfd: ") + std::strerror(errno));
}

WaylandEventSource::~WaylandEventSource() { close(wakeFd_); }

void WaylandEventSource::Lost(const char* why) {
  if (lost_) return;
  lost_ = true;
  if (OnLost) OnLost(why);
}

bool WaylandEventSource::Flush() {
  // A full socket buffer fails with EAGAIN: the unsent data stays queued, and false makes Read
  // also poll for POLLOUT. Any other failure marks the connection lost, and true then keeps
  // POLLOUT off.
  if (wl_display_flush(display_) >= 0) return true;
  if (errno == EAGAIN) return false;
  Lost("the connection to the Wayland compositor broke");
  return true;
}

void WaylandEventSource::Read(int timeoutMs) {
  // Events already queued are dispatched first; the socket is read only with the queue empty.
  if (wl_display_prepare_read(display_) != 0) return;
  const bool sent = Flush();
  pollfd fds[2] = {{wl_display_get_fd(display_), static_cast<short>(POLLIN | (sent ? 0 : POLLOUT)), 0},
                   {wakeFd_, POLLIN, 0}};
  // With no timeout only the connection is polled, so Pump never consumes a wake-up meant for
  // WaitFor.
  const int ready = poll(fds, timeoutMs == 0 ? 1 : 2, timeoutMs);
  if (ready > 0 && (fds[0].revents & POLLIN)) {
    if (wl_display_read_events(display_) < 0) Lost("the connection to the Wayland compositor broke");
  } else {
    // Every prepare_read must end in read_events or cancel_read; a timeout, a wake-up or POLLOUT
    // alone all cancel it.
    wl_display_cancel_read(display_);
    if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP))) Lost("the Wayland compositor closed the connection");
  }
  if (ready > 0 && timeoutMs != 0 && (fds[1].revents & POLLIN)) {
    std::uint64_t count = 0;
    // Reading an eventfd resets its count to zero, so several Wake calls end a single wait.
    [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
  }
}

bool WaylandEventSource::Pump() {
  // exchange clears the flag as it reads it, so any number of RequestEnd calls before this Pump
  // give one OnEndRequested.
  if (endRequested_.exchange(false) && OnEndRequested) OnEndRequested();
  if (lost_) return false;
  Read(0);
  const int dispatched = wl_display_dispatch_pending(display_);
  if (dispatched < 0 || wl_display_get_error(display_) != 0) {
    Lost("the Wayland compositor ended the connection with an error");
    return false;
  }
  Flush();
  return dispatched > 0;
}

void WaylandEventSource::WaitFor(std::uint32_t ms) {
  if (lost_) {
    // Nothing will come from the compositor any more; the wake-ups still end the wait.
    pollfd wake{wakeFd_, POLLIN, 0};
    // poll takes an int, so a wait of 3,000,000,000 ms is cut to 2,147,483,647.
    if (poll(&wake, 1, ms == kForever ? -1 : static_cast<int>(std::min<std::uint32_t>(ms, 0x7FFFFFFF))) > 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    }
    return;
  }
  Read(ms == kForever ? -1 : static_cast<int>(std::min<std::uint32_t>(ms, 0x7FFFFFFF)));
}

void WaylandEventSource::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

}  // namespace tavrel
