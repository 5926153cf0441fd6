// A thread with a hand-over to the main thread.
//
// Flow of control: Start() runs Execute() on a new thread. Execute() polls Terminated() and
// hands work to the main thread with Synchronize(), which waits until the main thread has run
// it. After Execute() returns, OnTerminate runs on the main thread (posted to the loop).
// WaitFor() on the main thread keeps serving the posted calls (pending Synchronize requests and
// the end handler) while it waits, so it cannot deadlock with a thread that is handing over.
// An exception escaping Execute() ends the thread; it is kept in FatalException().
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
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

  void Start();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Waits until Execute() has returned and OnTerminate has run (when called on the main thread).
  void WaitFor();
  bool Finished() const { return finished_; }

  void SetPriority(ThreadPriority p);
  ThreadPriority Priority() const { return priority_; }

  std::function<void(Thread& sender)> OnTerminate;
  std::exception_ptr FatalException() const { return fatal_; }

 protected:
  virtual void Execute() = 0;
  // Runs `call` on the main thread and waits until it has run; rethrows what it threw.
  void Synchronize(const std::function<void()>& call);
  // Sleeps on the application's clock (virtual in tests).
  void Sleep(std::uint32_t ms);
  Application& App() { return app_; }

 private:
  void Main();
  Application& app_;
  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};      // Execute has returned
  std::atomic<bool> endHandled_{false};    // OnTerminate has run on the main thread
  ThreadPriority priority_ = ThreadPriority::Normal;
  std::exception_ptr fatal_;
};

}  // namespace tavrel
