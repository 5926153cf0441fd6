/*
 * Implements the event source for a loop without a backend. Wake sets a flag under the mutex and
 * notifies; WaitFor waits for that flag, up to its limit, and then clears it.
 */
#include "platform/runtime/EventSource.h"

#include <chrono>

namespace tavrel {

void WakeOnlyEventSource::WaitFor(std::uint32_t ms) {
  std::unique_lock lock(mutex_);
  auto woken = [this] { return wakePending_; };
  if (ms == kForever)
    woken_.wait(lock, woken);
  else
    woken_.wait_for(lock, std::chrono::milliseconds(ms), woken);
  wakePending_ = false;
}

void WakeOnlyEventSource::Wake() {
  {
    std::lock_guard lock(mutex_);
    wakePending_ = true;
  }
  woken_.notify_all();
}

}  // namespace tavrel
