#include "backends/headless/VirtualApplication.h"

#include <algorithm>

#include "platform/runtime/EventSource.h"
#include "platform/runtime/Thread.h"
#include "platform/system/Random.h"

namespace tavrel {

VirtualApplication::VirtualApplication(std::uint32_t startTick) : startTick_(startTick) {
  // Randomize reads this clock too, not the time of day: the generator's seeds then follow the
  // virtual time, and a run gives the same draws (shuffle, transition styles) whatever the moment.
  SetRandomizeClock([this] { return TickCount(); });
}

VirtualApplication::~VirtualApplication() { SetRandomizeClock({}); }

std::uint32_t VirtualApplication::TickCount() const { return startTick_ + static_cast<std::uint32_t>(now_.load()); }

std::size_t VirtualApplication::SleepingThreads() const {
  std::lock_guard lock(mutex_);
  return sleepers_.size();
}

void VirtualApplication::Settle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return running_ <= 0; });
}

bool VirtualApplication::WakeOneDueSleeper() {
  Settle();
  {
    std::lock_guard lock(mutex_);
    if (sleepers_.empty() || sleepers_.begin()->first.first > now_) return false;
    Sleeper* sleeper = sleepers_.begin()->second;
    sleepers_.erase(sleepers_.begin());
    sleeper->woken = true;
    if (sleeper->counted) ++running_;
  }
  changed_.notify_all();
  Settle();
  return true;
}

void VirtualApplication::WakeDueSleepers() {
  while (WakeOneDueSleeper()) {
  }
}

void VirtualApplication::MoveTo(std::uint64_t t) {
  {
    std::lock_guard lock(mutex_);
    if (t > now_) now_ = t;
  }
  changed_.notify_all();
  WakeDueSleepers();
}

std::optional<std::uint64_t> VirtualApplication::NextWakeUp() const {
  std::lock_guard lock(mutex_);
  if (sleepers_.empty()) return std::nullopt;
  return sleepers_.begin()->first.first;
}

std::optional<std::uint64_t> VirtualApplication::NextEvent() const {
  auto timer = NextTimerDue();
  auto wake = NextWakeUp();
  if (timer && wake) return std::min(*timer, *wake);
  return timer ? timer : wake;
}

void VirtualApplication::Sleep(std::uint32_t ms) {
  if (IsMainThread()) {
    // The loop stands still, but pacing threads go on in the meantime.
    const std::uint64_t target = now_ + ms;
    Settle();  // a thread that is about to sleep counts from now
    for (auto wake = NextWakeUp(); wake && *wake <= target; wake = NextWakeUp()) MoveTo(*wake);
    MoveTo(target);
    return;
  }
  if (ms == 0) return;
  Sleeper sleeper;
  sleeper.counted = Thread::CurrentIsPacedThread();
  std::unique_lock lock(mutex_);
  sleepers_.emplace(SleepKey{now_ + ms, sleepOrder_++}, &sleeper);
  if (sleeper.counted) --running_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return sleeper.woken; });
}

void VirtualApplication::DrainNow(bool stopOnQuit) {
  for (;;) {
    if (stopOnQuit && quit_) return;
    Settle();
    if (WakeOneDueSleeper()) continue;
    if (RunOneQueuedCall(false)) continue;
    if (FireNextDueTimer(now_)) continue;
    return;
  }
}

void VirtualApplication::AdvanceTo(std::uint64_t target, bool stopOnQuit) {
  DrainNow(stopOnQuit);
  for (;;) {
    if (stopOnQuit && quit_) return;
    auto next = NextEvent();
    if (!next || *next > target) break;
    MoveTo(std::max<std::uint64_t>(*next, now_));
    DrainNow(stopOnQuit);
  }
  if (stopOnQuit && quit_) return;
  MoveTo(target);
  DrainNow(stopOnQuit);
}

void VirtualApplication::Advance(std::uint32_t ms) { AdvanceTo(now_ + ms, false); }

void VirtualApplication::RunFor(std::uint32_t ms) { AdvanceTo(now_ + ms, true); }

void VirtualApplication::Run() {
  while (!quit_) {
    DrainNow(true);
    if (quit_) break;
    if (auto next = NextEvent()) {
      MoveTo(std::max<std::uint64_t>(*next, now_));
      continue;
    }
    // Nothing scheduled: only another thread can give the loop something to do.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return quit_ || HasQueuedCallsLocked() || !sleepers_.empty() || running_ > 0; });
  }
}

void VirtualApplication::ProcessMessages() {
  Settle();
  WakeDueSleepers();
  RunQueuedCalls();
  if (quit_) return;
  Settle();
  FireDueTimers(now_);
}

void VirtualApplication::WaitForWork(std::uint32_t timeoutMs) {
  if (!IsMainThread()) return;
  const bool forever = timeoutMs == EventSource::kForever;
  const std::uint64_t target = now_ + timeoutMs;
  for (;;) {
    WakeDueSleepers();
    if (quit_ || HasQueuedCalls() || TimerDue(now_)) return;
    if (!forever && now_ >= target) return;
    if (auto next = NextEvent()) {
      MoveTo(forever ? *next : std::min(*next, target));
      continue;
    }
    if (!forever) {
      MoveTo(target);
      continue;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return quit_ || HasQueuedCallsLocked() || !sleepers_.empty() || running_ > 0; });
  }
}

void VirtualApplication::ServeHandoversUntil(const std::function<bool()>& done) {
  while (!done()) {
    Settle();
    if (RunOneQueuedCall(true)) continue;
    if (done()) break;
    // Every thread is blocked and none hands over: time must pass for a sleeper to go on.
    // Timers do not fire meanwhile; they fire late, at the next dispatch.
    if (auto wake = NextWakeUp()) {
      MoveTo(std::max<std::uint64_t>(*wake, now_));
      continue;
    }
    WaitForHandoverOrEnd(std::nullopt);
  }
}

}  // namespace tavrel
