// The SDL event loop as the real application's event source (platform/runtime/EventSource.h).
//
//   Pump()      takes every SDL event pending now and hands each to the handler, in order;
//   WaitFor(ms) blocks in SDL_WaitEventTimeout until an event, a wake-up or the timeout; an event
//               it takes is kept for the next Pump, so nothing is dispatched while waiting;
//   Wake()      pushes one user event (at most one is ever queued), from any thread.
// Nothing polls: between pictures the process sleeps in SDL_WaitEventTimeout until the next
// timer is due. Make it after SDL_Init(SDL_INIT_VIDEO); main thread only, except Wake().
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/runtime/EventSource.h"

namespace tavrel {

class SdlEventSource final : public EventSource {
 public:
  using Handler = std::function<void(const SDL_Event&)>;

  SdlEventSource();
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  bool Pump() override;
  void WaitFor(std::uint32_t ms) override;
  void Wake() override;

  // The number of times WaitFor has blocked (for measurements).
  std::uint64_t Waits() const { return waits_; }

 private:
  bool Dispatch(const SDL_Event& event);

  Handler handler_;
  std::uint32_t wakeType_;
  std::atomic<bool> wakeQueued_{false};
  std::optional<SDL_Event> held_;
  std::uint64_t waits_ = 0;
};

}  // namespace tavrel
