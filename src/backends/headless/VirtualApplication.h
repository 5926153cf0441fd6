// The application on a virtual clock, for tests and tools. Time stands still until the main
// thread moves it, and then jumps from one event to the next: a test runs minutes of a show in
// milliseconds, and the same run always gives the same sequence of events.
//
// Flow of control (main thread):
//   Advance(ms)   moves the clock on by `ms`, stopping at every timer due time and every
//                 sleeper's wake-up on the way, in order; at each stop it wakes the sleepers due,
//                 runs the queued calls and fires the due timers (equal due times: the older
//                 timer first).
//   RunFor(ms)    the same, but returns early once Quit() was called.
//   Run()         the loop until Quit(): when idle it jumps to the next timer or wake-up; with
//                 nothing scheduled at all it waits (really) for a call posted by another thread.
//   ProcessMessages() runs what is pending at the current time; the clock does not move.
//   WaitForWork(ms)   moves the clock on to the next due timer, to a hand-over from a pacing
//                 thread, or by `ms`, whichever comes first; dispatches nothing.
//   Sleep(ms)     on the main thread moves the clock on by `ms` without dispatching anything
//                 (as a real sleep blocks the loop); pacing threads run meanwhile, and a timer
//                 that fell due fires late, at the next dispatch.
//
// Randomize: while the application exists, the generator is seeded from its tick count instead
// of the time of day (see platform/system/Random.h), so a show's random choices are the same on
// every run too. A tool may give its own clock after making the application.
//
// Threads: a Thread object's thread runs in virtual time. Its Sleep(ms) blocks until the clock
// reaches the wake-up. Before the clock moves, the main thread waits (on a condition variable,
// in real time) until every started thread is blocked: sleeping in virtual time, waiting in
// Synchronize for the main thread, or ended. So a thread that steps 25 times with Sleep(30)
// runs deterministically and ends at exactly the expected virtual time. A paced thread must not
// block on anything else (real I/O, a lock held by the main thread), or the clock waits for it.
// Threads woken at the same virtual time run one after the other, in the order they slept.
// Other threads may call Sleep too (they wake when the clock passes their wake-up) and Post.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "platform/runtime/EventLoop.h"

namespace tavrel {

class VirtualApplication : public EventLoop {
 public:
  // `startTick` is the tick count at virtual time 0; start near 2^32 to exercise wrap-around.
  explicit VirtualApplication(std::uint32_t startTick = 0);
  ~VirtualApplication() override;

  void Run() override;
  void ProcessMessages() override;
  void WaitForWork(std::uint32_t timeoutMs) override;
  std::uint32_t TickCount() const override;
  void Sleep(std::uint32_t ms) override;

  void Advance(std::uint32_t ms);
  void RunFor(std::uint32_t ms);
  // Virtual milliseconds since the application was made; never wraps.
  std::uint64_t Elapsed() const { return now_; }
  // Threads asleep in virtual time now (a test waits for an outside thread to fall asleep).
  std::size_t SleepingThreads() const;

 private:
  struct Sleeper {
    bool woken = false;
    bool counted = false;  // a paced thread, counted as blocked while asleep
  };
  using SleepKey = std::pair<std::uint64_t, std::uint64_t>;  // wake-up, order of falling asleep

  std::uint64_t Now() const override { return now_; }
  void ServeHandoversUntil(const std::function<bool()>& done) override;
  void PacedThreadBlockedLocked() override { --running_; }
  void PacedThreadResumedLocked() override { ++running_; }
  void PacedThreadStartedLocked() override { ++running_; }
  void PacedThreadEndedLocked() override { --running_; }

  // Waits until no paced thread runs.
  void Settle();
  // Wakes the first sleeper due at the current time and waits until it blocks again; false
  // when none is due.
  bool WakeOneDueSleeper();
  // Wakes every sleeper due now, one at a time.
  void WakeDueSleepers();
  // Sets the clock (never backwards) and wakes the sleepers due.
  void MoveTo(std::uint64_t t);
  std::optional<std::uint64_t> NextWakeUp() const;
  std::optional<std::uint64_t> NextEvent() const;
  // Runs everything due at the current time: sleepers, queued calls, timers, until nothing is
  // left; with `stopOnQuit` it returns once Quit() was called.
  void DrainNow(bool stopOnQuit);
  // Advances to `target`, stopping at each event on the way.
  void AdvanceTo(std::uint64_t target, bool stopOnQuit);

  std::atomic<std::uint64_t> now_{0};
  std::uint32_t startTick_;
  int running_ = 0;                        // guarded by mutex_: paced threads not blocked
  std::map<SleepKey, Sleeper*> sleepers_;  // guarded by mutex_
  std::uint64_t sleepOrder_ = 0;           // guarded by mutex_
};

}  // namespace tavrel
