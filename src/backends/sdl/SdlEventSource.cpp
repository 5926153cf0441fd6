/*
 * Wraps SDL's event queue: Pump hands a held event and then every polled event to the handler,
 * WaitFor blocks for one event and holds it for the next Pump, and Wake pushes a user event type
 * registered at construction.
 */
#include "backends/sdl/SdlEventSource.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace tavrel {

SdlEventSource::SdlEventSource() : wakeType_(SDL_RegisterEvents(1)) {
  if (wakeType_ == std::numeric_limits<std::uint32_t>::max()) {
    throw std::runtime_error(std::string("SDL event source: no user event type left: ") + SDL_GetError());
  }
}

bool SdlEventSource::Dispatch(const SDL_Event& event) {
  if (event.type == wakeType_) {
    // The wake-up has done its job by ending a wait; the loop looks at its queue next.
    wakeQueued_.store(false);
    // Returning false keeps a bare wake-up from counting as dispatched work.
    return false;
  }
  if (handler_) handler_(event);
  return true;
}

bool SdlEventSource::Pump() {
  bool dispatched = false;
  if (held_) {
    const SDL_Event event = *held_;
    held_.reset();
    dispatched |= Dispatch(event);
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) dispatched |= Dispatch(event);
  return dispatched;
}

void SdlEventSource::WaitFor(std::uint32_t ms) {
  // An event already held means work is waiting, so blocking again would only delay it.
  if (held_) return;
  ++waits_;
  // Longer timeouts are capped to fit SDL's int; for example, 3,000,000,000 ms becomes
  // 2,147,483,647.
  const int timeout = ms == kForever ? -1 : static_cast<int>(std::min<std::uint32_t>(ms, 0x7FFFFFFF));
  SDL_Event event;
  const int got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
  if (got == 1) held_ = event;
}

void SdlEventSource::Wake() {
  if (wakeQueued_.exchange(true)) return;  // one queued wake-up is enough
  SDL_Event event{};
  event.type = wakeType_;
  // A failed push clears the flag, so a later Wake can try again.
  if (SDL_PushEvent(&event) != 1) wakeQueued_.store(false);
}

}  // namespace tavrel
