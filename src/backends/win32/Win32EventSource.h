// The thread's Windows message queue as the real application's event source
// (platform/runtime/EventSource.h).
//
//   Pump()      takes every message pending now; each input message goes to the filter first (the
//               full-screen form's message filter sees every input before it is dispatched), and
//               unless the filter handles it, it is translated and dispatched to its window;
//   WaitFor(ms) MsgWaitForMultipleObjectsEx on the queue with the time to the application's next
//               timer, so nothing polls: between pictures the thread sleeps in the system;
//   Wake()      posts one thread message (at most one is ever queued), from any thread: that is
//               how a pacing thread's hand-over reaches the main thread.
// Make it on the thread that owns the windows; main thread only, except Wake().
//
// Why the application's timers are not SetTimer/WM_TIMER timers: they live in the shared loop's
// one table (platform/runtime), which orders timers, posted calls and a pacing thread's hand-overs
// the same way on every backend and on the tests' virtual clock, and the loop asks this source to
// sleep until the earliest is due. WM_TIMER would keep a second table in the system whose ticks
// lose to every other message: the system makes one only when the queue holds nothing else, so
// while a transition paints and hands over steps (a Delay of 30 ms or less) the slide and mouse
// timers would fire late by as much as the queue is busy, and their order against posted calls
// could no longer be known. A wait on the queue with the time to the next due timer costs the
// same (the thread sleeps in the system either way) and keeps one model.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/runtime/EventSource.h"

namespace tavrel {

class Win32EventSource final : public EventSource {
 public:
  // Returns true when the message is handled and must not be dispatched.
  using Filter = std::function<bool(const MSG&)>;

  Win32EventSource();
  void SetFilter(Filter filter) { filter_ = std::move(filter); }

  bool Pump() override;
  void WaitFor(std::uint32_t ms) override;
  void Wake() override;

  // The number of times WaitFor has blocked (for measurements).
  std::uint64_t Waits() const { return waits_; }

 private:
  DWORD thread_;
  Filter filter_;
  std::atomic<bool> wakeQueued_{false};
  std::uint64_t waits_ = 0;
};

// The thread message Wake() posts.
inline constexpr UINT kWakeMessage = WM_APP + 0x3A1;

}  // namespace tavrel
