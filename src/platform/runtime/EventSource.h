// How a backend plugs its own events into the real application's loop.
//
// Contract (RealApplication calls these; the backend implements them):
//   Pump()      main thread; dispatches every backend event pending now (input, paint, window
//               messages) and returns whether it dispatched any. Never waits.
//   WaitFor(ms) main thread; blocks until a backend event arrives, Wake() is called, or `ms`
//               milliseconds pass (kForever: no limit). It dispatches nothing. Spurious early
//               returns are allowed; the loop works out again what is due.
//   Wake()      any thread; makes the current WaitFor return, or the next one at once if none
//               is in progress (the wake-up is remembered until a WaitFor consumes it).
// The application calls Wake() after every Post(), hand-over, thread end and Quit(), and
// WaitFor() with the time until its next timer, so timers and posted calls run on the backend's
// loop without polling. An SDL backend maps Pump to SDL_PollEvent, WaitFor to
// SDL_WaitEventTimeout and Wake to SDL_PushEvent of a user event.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tavrel {

class EventSource {
 public:
  static constexpr std::uint32_t kForever = 0xFFFFFFFFu;

  virtual ~EventSource() = default;
  virtual bool Pump() = 0;
  virtual void WaitFor(std::uint32_t ms) = 0;
  virtual void Wake() = 0;
};

// The event source of a loop without a backend: nothing to pump, and a condition variable to
// wait on.
class WakeOnlyEventSource final : public EventSource {
 public:
  bool Pump() override { return false; }
  void WaitFor(std::uint32_t ms) override;
  void Wake() override;

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wakePending_ = false;
};

}  // namespace tavrel
