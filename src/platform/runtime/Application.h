// The application object: the main thread's message loop, posted calls, timers and the tick
// clock, behind one interface with two implementations.
//
//   RealApplication    (platform/runtime)  real time; a backend (SDL) plugs its event source in.
//   VirtualApplication (platform/headless) a virtual clock for tests and tools: advancing it
//                      fires due timers in order and lets pacing threads run in virtual time,
//                      so a test runs minutes of a show in milliseconds.
//
// Flow of control: the main thread calls run(); run() waits for the next posted call, due timer
// or backend event and dispatches it, until quit(). Other threads reach the main thread only
// through post() (and Thread::Synchronize, which is built on it). ProcessMessages() runs what is
// pending now and returns; it is how a loop on the main thread keeps the program responsive.
// Exactly one application exists per process; Application::Current() returns it.
#pragma once

#include <cstdint>
#include <functional>

namespace tavrel {

class Timer;

class Application {
 public:
  virtual ~Application();

  static Application& Current();
  static bool HasCurrent();

  // Runs the loop until Quit(); returns at once if Quit() was already called.
  virtual void Run() = 0;
  virtual void Quit() = 0;
  virtual bool Terminated() const = 0;

  // Queues `call` to run on the main thread. Safe from any thread.
  virtual void Post(std::function<void()> call) = 0;
  // Runs every posted call, due timer and backend event pending now; never waits.
  virtual void ProcessMessages() = 0;
  // Waits until something is pending or `timeoutMs` has passed (in the application's time),
  // then returns without dispatching. Lets a loop on the main thread wait instead of spinning.
  virtual void WaitForWork(std::uint32_t timeoutMs) = 0;

  // Milliseconds of the application's clock, wrapping at 2^32; compare with unsigned
  // differences (now - then), never with <.
  virtual std::uint32_t TickCount() const = 0;
  // Sleeps the calling thread (any thread) for `ms` of the application's clock.
  virtual void Sleep(std::uint32_t ms) = 0;

  bool IsMainThread() const;

 protected:
  Application();  // registers itself as Current()

 private:
  friend class Timer;
  friend class Thread;
  // Timer bookkeeping, used by Timer only.
  virtual void TimerChanged(Timer& timer) = 0;
  virtual void TimerDestroyed(Timer& timer) = 0;
  // Thread bookkeeping for the virtual clock, used by Thread only: a thread that blocks
  // (sleeps, waits in Synchronize) or ends reports it, so advancing time can wait until every
  // pacing thread has caught up. The real application ignores them.
  virtual void ThreadStarted() {}
  virtual void ThreadBlocked() {}
  virtual void ThreadUnblocked() {}
  virtual void ThreadEnded() {}

  unsigned long mainThread_ = 0;
};

}  // namespace tavrel
