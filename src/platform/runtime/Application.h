// The application object: the main thread's message loop, posted calls, timers and the tick
// clock, behind one interface with two implementations.
//
//   RealApplication    (platform/runtime)  real time; a backend (SDL) plugs its event source in.
//   VirtualApplication (backends/headless) a virtual clock for tests and tools: advancing it
//                      fires due timers in order and lets pacing threads run in virtual time,
//                      so a test runs minutes of a show in milliseconds.
//
// Flow of control: the main thread calls Run(); Run() waits for the next posted call, due timer
// or backend event and dispatches it, until Quit(). Other threads reach the main thread only
// through Post() (and Thread::Synchronize, which is built on the same queue). ProcessMessages()
// runs what is pending now and returns; WaitForWork() waits for the next thing to do without
// doing it. A loop on the main thread that must stay responsive alternates the two:
//
//     while (!finished) { app.ProcessMessages(); app.WaitForWork(msUntilMyNextStep); }
//
// A loop that only calls ProcessMessages() spins a core, and under the virtual clock it never
// sees time pass (virtual time moves only in WaitForWork, Sleep, Advance and Run).
//
// The main thread is the thread that created the application. Exactly one application exists
// per process at a time; Application::Current() returns it. Timers and threads must be
// destroyed before their application.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <thread>

namespace tavrel {

class Timer;
class Thread;

class Application {
 public:
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& Current();  // throws std::logic_error when there is none
  static bool HasCurrent();

  // Runs the loop until Quit(); returns at once if Quit() was already called.
  virtual void Run() = 0;
  // Ends Run() after the call being dispatched. Safe from any thread.
  virtual void Quit() = 0;
  virtual bool Terminated() const = 0;

  // Queues `call` to run on the main thread. Safe from any thread.
  virtual void Post(std::function<void()> call) = 0;
  // Runs every posted call, due timer and backend event pending now; never waits. Calls posted
  // by what it runs wait for the next round, so a call that posts itself cannot trap it.
  virtual void ProcessMessages() = 0;
  // Waits until something is pending or `timeoutMs` has passed (in the application's time),
  // then returns without dispatching. Lets a loop on the main thread wait instead of spinning.
  virtual void WaitForWork(std::uint32_t timeoutMs) = 0;

  // Milliseconds of the application's clock, wrapping at 2^32; compare with unsigned
  // differences (now - then), never with <.
  virtual std::uint32_t TickCount() const = 0;
  // Sleeps the calling thread (any thread) for `ms` of the application's clock. On the main
  // thread nothing is dispatched meanwhile: timers that fall due fire afterwards, late.
  virtual void Sleep(std::uint32_t ms) = 0;

  bool IsMainThread() const;

  // Receives what a dispatched call, timer handler or end handler threw, on the main thread.
  // Unset, such failures are swallowed and the loop goes on (the saver shows no error).
  std::function<void(std::exception_ptr)> OnException;

 protected:
  Application();  // registers itself as Current(); throws std::logic_error if one exists
  // Hands a failure of a dispatched call to OnException.
  void ReportException(std::exception_ptr failure) noexcept;

 private:
  friend class Timer;
  friend class Thread;
  // Timer bookkeeping, used by Timer only (main thread): a timer reports its creation and every
  // change of Enabled or Interval, and its destruction.
  virtual void TimerChanged(Timer& timer) = 0;
  virtual void TimerDestroyed(Timer& timer) = 0;

  // Thread bookkeeping, used by Thread only.
  // Queues `call` for the main thread as a hand-over; with `wait`, blocks the calling thread
  // until the main thread has run it and rethrows what it threw. On the main thread a waiting
  // hand-over runs at once.
  virtual void Handover(std::function<void()> call, bool wait) = 0;
  // Main thread: runs hand-overs (only those, no other posted call, timer or backend event)
  // until done() is true. done() is checked after each hand-over and whenever a thread ends.
  virtual void ServeHandoversUntil(const std::function<bool()>& done) = 0;
  // A Thread is about to start (called on the starting thread) / has ended (called on the
  // thread itself as its last act). The virtual clock counts the threads that run.
  virtual void ThreadStarted() {}
  virtual void ThreadEnded() {}

  std::thread::id mainThread_;
};

}  // namespace tavrel
