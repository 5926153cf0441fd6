/*
 * Implements the queue, hand-over and timer machinery that both applications share. Any thread
 * pushes onto queue_ under mutex_, then notifies changed_ and calls WakeLoop so that the main
 * thread's wait ends. The main thread pops and runs one entry at a time with the lock released. A
 * waiting hand-over carries a shared slot, which the main thread fills with the outcome and the
 * sender waits on. Timers live in a table without a lock, touched only on the main thread, with
 * due times kept on Now().
 */
#include "platform/runtime/EventLoop.h"

#include <algorithm>

#include "platform/runtime/Thread.h"
#include "platform/runtime/Timer.h"

namespace tavrel {

EventLoop::EventLoop() = default;
EventLoop::~EventLoop() = default;

void EventLoop::Post(std::function<void()> call) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(QueuedCall{std::move(call), false, nullptr});
  }
  changed_.notify_all();
  WakeLoop();
}

void EventLoop::Quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  WakeLoop();
}

void EventLoop::Handover(std::function<void()> call, bool wait) {
  // If the main thread queued the call and then waited, it would block forever, since only it
  // could run the call. Run directly, the call's exception reaches the caller unchanged.
  if (wait && IsMainThread()) {
    call();  // the main thread hands over to itself
    return;
  }
  std::shared_ptr<HandoverSlot> slot;
  {
    std::lock_guard lock(mutex_);
    if (wait) {
      slot = std::make_shared<HandoverSlot>();
      // The paced thread is counted as blocked under the same lock as the push, so the count and
      // the queue change together; RunOneQueuedCall undoes the count when it releases the thread.
      slot->counted = Thread::CurrentIsPacedThread();
      if (slot->counted) PacedThreadBlockedLocked();
    }
    queue_.push_back(QueuedCall{std::move(call), true, slot});
  }
  changed_.notify_all();
  WakeLoop();
  if (!wait) return;
  std::unique_lock lock(mutex_);
  // The slot is shared, so it stays valid after the queue entry is erased. The predicate re-checks
  // done under mutex_, which RunOneQueuedCall sets before it notifies.
  changed_.wait(lock, [&] { return slot->done; });
  if (slot->failure) std::rethrow_exception(slot->failure);
}

void EventLoop::ThreadStarted() {
  std::lock_guard lock(mutex_);
  PacedThreadStartedLocked();
}

void EventLoop::ThreadEnded() {
  {
    std::lock_guard lock(mutex_);
    ++threadEnds_;
    PacedThreadEndedLocked();
  }
  changed_.notify_all();
  WakeLoop();
}

bool EventLoop::RunOneQueuedCall(bool handoversOnly) {
  QueuedCall next;
  {
    std::lock_guard lock(mutex_);
    auto it =
        handoversOnly ? std::find_if(queue_.begin(), queue_.end(), [](auto& c) { return c.handover; }) : queue_.begin();
    if (it == queue_.end()) return false;
    // The entry is moved out and erased before the call runs with the lock released, so the call
    // may Post or hand over without deadlocking on mutex_.
    next = std::move(*it);
    queue_.erase(it);
  }
  std::exception_ptr failure;
  try {
    if (next.call) next.call();
  } catch (...) {
    failure = std::current_exception();
  }
  // A waiting hand-over's exception goes back to its thread through the slot, not to OnException.
  // A hand-over without waiting has no slot and is reported like a posted call.
  if (next.slot) {
    {
      std::lock_guard lock(mutex_);
      next.slot->failure = failure;
      next.slot->done = true;
      if (next.slot->counted) PacedThreadResumedLocked();
    }
    changed_.notify_all();
  } else if (failure) {
    ReportException(failure);
  }
  return true;
}

void EventLoop::RunQueuedCalls() {
  std::size_t count;
  {
    std::lock_guard lock(mutex_);
    // Only the calls present now are run, so calls queued by them wait for the next round. For
    // example, with three calls queued, one of which posts itself, this round runs three calls.
    count = queue_.size();
  }
  for (std::size_t i = 0; i < count && !quit_; ++i)
    if (!RunOneQueuedCall(false)) break;
}

bool EventLoop::HasQueuedCalls(bool handoversOnly) const {
  std::lock_guard lock(mutex_);
  return HasQueuedCallsLocked(handoversOnly);
}

bool EventLoop::HasQueuedCallsLocked(bool handoversOnly) const {
  if (!handoversOnly) return !queue_.empty();
  return std::any_of(queue_.begin(), queue_.end(), [](auto& c) { return c.handover; });
}

void EventLoop::WaitForHandoverOrEnd(std::optional<std::uint32_t> limitMs) {
  std::unique_lock lock(mutex_);
  // This snapshot lets a thread end during the wait change the counter, which ends the wait even
  // though no hand-over was queued.
  const std::uint64_t endsSeen = threadEnds_;
  auto ready = [&] {
    return threadEnds_ != endsSeen || std::any_of(queue_.begin(), queue_.end(), [](auto& c) { return c.handover; });
  };
  if (limitMs)
    changed_.wait_for(lock, std::chrono::milliseconds(*limitMs), ready);
  else
    changed_.wait(lock, ready);
}

EventLoop::TimerEntry* EventLoop::FindTimer(const Timer& timer) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const TimerEntry& e) { return e.timer == &timer; });
  return it == timers_.end() ? nullptr : &*it;
}

void EventLoop::TimerChanged(Timer& timer) {
  TimerEntry* entry = FindTimer(timer);
  // The first report of a timer appends it, which keeps the table in creation order.
  if (!entry) entry = &timers_.emplace_back(TimerEntry{&timer, false, 0});
  entry->armed = timer.Enabled() && timer.Interval() > 0;
  // Every change restarts the countdown from now, even when only Enabled changed. For example, an
  // Interval of 500 set at Now 1200 makes the timer due at 1700.
  entry->due = Now() + timer.Interval();
  timer.Restart(TickCount());
}

void EventLoop::TimerDestroyed(Timer& timer) {
  std::erase_if(timers_, [&](const TimerEntry& e) { return e.timer == &timer; });
}

bool EventLoop::FireNextDueTimer(std::uint64_t now) {
  TimerEntry* next = nullptr;
  for (TimerEntry& e : timers_)  // creation order, so the first of equal due times wins
    if (e.armed && e.due <= now && (!next || e.due < next->due)) next = &e;
  if (!next) return false;
  Timer& timer = *next->timer;
  // Re-arm before the handler runs, so whatever the handler does to the timer wins. A timer
  // more than a whole interval late counts its next interval from now.
  const std::uint64_t interval = timer.Interval();
  // For example, with interval 100 and due 1000, firing at 1050 makes the timer due at 1100, while
  // firing at 1250 makes it due at 1350 rather than 1100.
  next->due = next->due + interval > now ? next->due + interval : now + interval;
  timer.Restart(TickCount());
  // A copy: the handler may destroy the timer, and with it OnTimer.
  auto handler = timer.OnTimer;
  if (handler) {
    try {
      handler(timer);
    } catch (...) {
      ReportException(std::current_exception());
    }
  }
  return true;
}

// The loop stops as soon as a handler calls Quit.
void EventLoop::FireDueTimers(std::uint64_t now) {
  // A fired timer is re-armed beyond `now`, so each fires at most once here.
  while (!quit_ && FireNextDueTimer(now)) {
  }
}

// Timers that are not armed are ignored; the result is nullopt when no timer is armed.
std::optional<std::uint64_t> EventLoop::NextTimerDue() const {
  std::optional<std::uint64_t> next;
  for (const TimerEntry& e : timers_)
    if (e.armed && (!next || e.due < *next)) next = e.due;
  return next;
}

bool EventLoop::TimerDue(std::uint64_t now) const {
  auto next = NextTimerDue();
  return next && *next <= now;
}

}  // namespace tavrel
