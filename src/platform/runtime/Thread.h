// A thread with a hand-over to the main thread.
//
// Flow of control: Start() runs Execute() on a new thread. Execute() polls Terminated() and
// hands work to the main thread with Synchronize(), which waits until the main thread has run
// it. After Execute() returns, OnTerminate runs on the main thread (queued as a hand-over; the
// thread does not wait for it). WaitFor() on the main thread keeps serving hand-overs (pending
// Synchronize requests and the end handler) while it waits, so it cannot deadlock with a thread
// that is handing over; it runs no timer and no other posted call meanwhile.
// An exception escaping Execute() ends the thread; it is kept in FatalException().
//
// Lifetime: the object may be destroyed on the main thread at any time after Start(), also from
// inside its own OnTerminate; the destructor asks the thread to end and waits for it. Destroyed
// on another thread, it waits for Execute() to return and drops an end handler not yet run.
// The base destructor runs after the derived part is gone: a derived class whose Execute() uses
// its own members calls Terminate() and WaitFor() in its own destructor.
//
// Sleep() and the tick count follow the application's clock, so under the virtual clock a
// pacing thread runs in virtual time (see VirtualApplication).
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace tavrel {

class Application;

enum class ThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

class Thread {
 public:
  explicit Thread(Application& app);
  virtual ~Thread();  // asks the thread to end and waits for it
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts Execute() on a new thread; throws std::logic_error when called twice.
  void Start();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Waits until Execute() has returned and, when called on the main thread, OnTerminate has
  // run. Returns at once when the thread was never started, or when called from inside this
  // thread's own OnTerminate (the end handler is then already running).
  void WaitFor();
  bool Started() const { return started_; }
  bool Finished() const { return finished_; }  // Execute has returned

  // Maps to the operating system's thread priority where it allows; a refusal (raising the
  // priority needs privileges) is ignored and the thread runs at the priority it got.
  void SetPriority(ThreadPriority p);
  ThreadPriority Priority() const { return priority_; }

  std::function<void(Thread& sender)> OnTerminate;
  // What escaped Execute(); read it after Finished() (or WaitFor()).
  std::exception_ptr FatalException() const { return fatal_; }

  // True on a thread run by a Thread object (the virtual clock waits for these).
  static bool CurrentIsPacedThread();

 protected:
  virtual void Execute() = 0;
  // Runs `call` on the main thread and waits until it has run; rethrows what it threw.
  // Called on the main thread, it runs `call` at once.
  void Synchronize(const std::function<void()>& call);
  // Sleeps on the application's clock (virtual in tests).
  void Sleep(std::uint32_t ms);
  Application& App() { return app_; }

 private:
  struct EndState;
  void Main();
  void ApplyPriority();

  Application& app_;
  std::thread thread_;
  std::shared_ptr<EndState> end_;
  std::atomic<bool> started_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};  // Execute has returned
  std::atomic<ThreadPriority> priority_{ThreadPriority::Normal};
  std::atomic<long> systemId_{0};  // the OS's id of the running thread, 0 before it runs
  std::exception_ptr fatal_;
};

// Applies `p` to the thread with the OS id `systemId`; false when the OS refused or there is
// no mapping on this platform. Failures are not errors: callers ignore the result.
bool ApplyThreadPriority(long systemId, ThreadPriority p);
// The OS id of the calling thread, for ApplyThreadPriority.
long CurrentSystemThreadId();

}  // namespace tavrel
