/*
 * Runs the event loop on the steady clock. Each round pumps backend events, runs the calls queued
 * at that moment, then fires due timers, checking Quit between the stages. WaitForWork then blocks
 * in the event source until its timeout or the next timer, whichever comes first. EventLoop calls
 * WakeLoop on every queue change, which ends that wait early.
 */
#include "platform/runtime/RealApplication.h"

#include <algorithm>
#include <thread>

namespace tavrel {

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::milliseconds;
}  // namespace

// Without a backend the object owns a WakeOnlyEventSource. ownSource_ is declared before source_,
// so it already exists when source_ is set from it.
RealApplication::RealApplication(EventSource* backend)
    : ownSource_(backend ? nullptr : std::make_unique<WakeOnlyEventSource>()),
      source_(backend ? backend : ownSource_.get()),
      start_(Clock::now()),
      startTick_(static_cast<std::uint32_t>(duration_cast<milliseconds>(start_.time_since_epoch()).count())) {}

RealApplication::~RealApplication() = default;

std::uint64_t RealApplication::Now() const {
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(Clock::now() - start_).count());
}

// Now() starts at zero, so the tick count begins at the steady clock's own millisecond value and
// wraps modulo 2^32.
std::uint32_t RealApplication::TickCount() const { return startTick_ + static_cast<std::uint32_t>(Now()); }

void RealApplication::Sleep(std::uint32_t ms) { std::this_thread::sleep_for(milliseconds(ms)); }

void RealApplication::Run() {
  while (!quit_) {
    ProcessMessages();
    if (quit_) break;
    WaitForWork(EventSource::kForever);
  }
}

void RealApplication::ProcessMessages() {
  source_->Pump();
  if (quit_) return;
  RunQueuedCalls();
  if (quit_) return;
  FireDueTimers(Now());
}

void RealApplication::WaitForWork(std::uint32_t timeoutMs) {
  if (quit_ || HasQueuedCalls()) return;
  std::uint64_t wait = timeoutMs;  // kForever stays kForever unless a timer comes first
  if (auto due = NextTimerDue()) {
    const std::uint64_t now = Now();
    // A timer that is already due ends the wait at once, leaving the caller's next ProcessMessages
    // to fire it.
    if (*due <= now) return;
    wait = std::min<std::uint64_t>(wait, *due - now);
  }
  // The cast is exact, because wait never exceeds timeoutMs, which is a 32-bit value.
  source_->WaitFor(static_cast<std::uint32_t>(wait));
}

void RealApplication::ServeHandoversUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (RunOneQueuedCall(true)) continue;
    // The wait snapshots the thread-end count only on entry, so a thread that ended before it must
    // be caught by checking done() here.
    if (done()) break;
    WaitForHandoverOrEnd(std::nullopt);
  }
}

}  // namespace tavrel
