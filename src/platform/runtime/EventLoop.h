// The machinery both applications share: the queue of posted calls and hand-overs, the timer
// table, and Quit. An application built on it supplies the clock (Now) and decides how the main
// thread waits; see RealApplication and VirtualApplication.
//
// Posted calls and hand-overs share one queue, so they run in the order they were queued. A
// hand-over differs in two ways: Thread::WaitFor serves it while other calls wait, and a thread
// may block until it has run (Synchronize).
//
// Timers are kept in creation order; of two timers due at the same time the older fires first.
// Timer due times are kept on the 64-bit clock Now(), so the table never sees the 32-bit tick
// count wrap.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/runtime/Application.h"

namespace tavrel {

class EventLoop : public Application {
 public:
  ~EventLoop() override;

  void Post(std::function<void()> call) override;
  void Quit() override;
  bool Terminated() const override { return quit_; }

 protected:
  EventLoop();

  // Milliseconds since the application began; never wraps.
  virtual std::uint64_t Now() const = 0;
  // Called on the queuing thread after a call was queued or Quit() was called, without the
  // lock held: a loop that waits on something other than `changed_` wakes up here.
  virtual void WakeLoop() {}
  // Called with `mutex_` held when a paced thread (Thread::CurrentIsPacedThread) starts waiting
  // for a hand-over, and when the main thread releases it. The virtual clock counts them.
  virtual void PacedThreadBlockedLocked() {}
  virtual void PacedThreadResumedLocked() {}
  // Called with `mutex_` held when a Thread starts (before its code runs) and when it ends.
  virtual void PacedThreadStartedLocked() {}
  virtual void PacedThreadEndedLocked() {}

  // Main thread. Runs the oldest queued call (only hand-overs if `handoversOnly`); false when
  // there was none. Failures go to the waiting thread, or to OnException.
  bool RunOneQueuedCall(bool handoversOnly);
  // Runs the calls queued now (not those they queue); stops early on Quit().
  void RunQueuedCalls();
  bool HasQueuedCalls(bool handoversOnly = false) const;
  bool HasQueuedCallsLocked(bool handoversOnly = false) const;  // with `mutex_` held

  // Main thread. Fires the timer that is due at `now` with the earliest due time; false when
  // none is due.
  bool FireNextDueTimer(std::uint64_t now);
  // Fires every timer due at `now` once, in order of due time.
  void FireDueTimers(std::uint64_t now);
  // The earliest due time of an armed timer.
  std::optional<std::uint64_t> NextTimerDue() const;
  bool TimerDue(std::uint64_t now) const;

  // Main thread: waits (really) until a hand-over is queued, a thread ends, or `limitMs`
  // passes (nullopt: no limit).
  void WaitForHandoverOrEnd(std::optional<std::uint32_t> limitMs);

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // notified on every queue, hand-over, thread and quit change
  std::atomic<bool> quit_{false};

 private:
  struct HandoverSlot {
    bool done = false;
    bool counted = false;  // the waiting thread is paced and was counted as blocked
    std::exception_ptr failure;
  };
  struct QueuedCall {
    std::function<void()> call;
    bool handover = false;
    std::shared_ptr<HandoverSlot> slot;  // set when a thread waits for the call
  };
  struct TimerEntry {
    Timer* timer = nullptr;
    bool armed = false;
    std::uint64_t due = 0;
  };

  void TimerChanged(Timer& timer) override;
  void TimerDestroyed(Timer& timer) override;
  void Handover(std::function<void()> call, bool wait) override;
  void ThreadStarted() override;
  void ThreadEnded() override;
  TimerEntry* FindTimer(const Timer& timer);

  std::deque<QueuedCall> queue_;    // guarded by mutex_
  std::uint64_t threadEnds_ = 0;    // guarded by mutex_; counts ended threads
  std::vector<TimerEntry> timers_;  // main thread only, in creation order
};

}  // namespace tavrel
