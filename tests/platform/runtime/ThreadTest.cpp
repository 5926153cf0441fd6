// Threads with a hand-over to the main thread, on both clocks: Synchronize, WaitFor serving the
// hand-overs, the end handler on the main thread, failures inside the thread.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/Deadline.h"
#include "backends/headless/VirtualApplication.h"
#include "platform/runtime/RealApplication.h"
#include "platform/runtime/Thread.h"
#include "platform/runtime/Timer.h"

namespace tavrel {
namespace {

// A thread whose Execute is a lambda, so each test says what the thread does.
class LambdaThread : public Thread {
 public:
  // The body is stored and then called by Execute on the new thread with the thread itself, so it
  // can call Synchronize, Sleep and Terminated.
  LambdaThread(Application& app, std::function<void(LambdaThread&)> body) : Thread(app), body_(std::move(body)) {}
  // Members are destroyed before the base destructor runs. The thread is therefore stopped and
  // joined here, while body_ still exists, so a running Execute never calls a destroyed function.
  ~LambdaThread() override {
    Terminate();
    WaitFor();  // before body_ goes away
  }
  using Thread::Sleep;
  using Thread::Synchronize;

 protected:
  void Execute() override { body_(*this); }

 private:
  std::function<void(LambdaThread&)> body_;
};

template <typename App>
class ThreadTest : public ::testing::Test {
 protected:
  App app;
  // This is captured when the fixture is built on the test's own thread, which is the
  // application's main thread.
  const std::thread::id mainId = std::this_thread::get_id();
};

using Applications = ::testing::Types<RealApplication, VirtualApplication>;
// Each typed test runs twice: once on the real clock and once on the virtual one.
TYPED_TEST_SUITE(ThreadTest, Applications);

TYPED_TEST(ThreadTest, SynchronizeRunsOnTheMainThreadAndWaitForServesIt) {
  std::vector<std::thread::id> ranOn;
  // This flag is atomic because the worker sets it while the main thread spins on it.
  std::atomic<bool> handingOver{false};
  LambdaThread thread(this->app, [&](LambdaThread& self) {
    handingOver = true;
    // Synchronize blocks the worker until the main thread has run the call, so both pushes happen
    // on the main thread, one after the other.
    self.Synchronize([&] { ranOn.push_back(std::this_thread::get_id()); });
    self.Synchronize([&] { ranOn.push_back(std::this_thread::get_id()); });
  });
  std::thread::id endOn;
  thread.OnTerminate = [&](Thread& sender) {
    EXPECT_EQ(&sender, &thread);
    endOn = std::this_thread::get_id();
  };
  thread.Start();
  {
    test::Deadline deadline("the thread's start, then its two hand-overs served by WaitFor");
    while (!handingOver) std::this_thread::yield();
    // The thread is (about to be) blocked in Synchronize; the main thread runs no loop but waits.
    thread.WaitFor();
  }
  // Both hand-overs record the main thread's id, even though no loop ran; only WaitFor could have
  // served them.
  EXPECT_EQ(ranOn, (std::vector<std::thread::id>{this->mainId, this->mainId}));
  EXPECT_EQ(endOn, this->mainId);
  EXPECT_TRUE(thread.Finished());
  EXPECT_EQ(thread.FatalException(), nullptr);
}

TYPED_TEST(ThreadTest, TerminateEndsAPacingLoopAndWaitForReturns) {
  std::atomic<int> steps{0};
  LambdaThread thread(this->app, [&](LambdaThread& self) {
    // The thread checks Terminated once per step and sleeps 2 ms between steps, so Terminate ends
    // it within one step.
    while (!self.Terminated()) {
      self.Synchronize([&] { ++steps; });
      self.Sleep(2);
    }
  });
  bool ended = false;
  thread.OnTerminate = [&](Thread&) { ended = true; };
  thread.Start();
  {
    test::Deadline deadline("three pacing steps handed over, then the thread's end after Terminate");
    // The main thread must keep serving hand-overs, or the thread stays blocked in Synchronize.
    // WaitForWork(5) blocks for at most 5 ms between rounds.
    while (steps < 3) {
      this->app.ProcessMessages();
      this->app.WaitForWork(5);
    }
    thread.Terminate();
    thread.WaitFor();
  }
  EXPECT_TRUE(ended);
  // The bound is GE because the thread may hand over further steps between the third and its check
  // of Terminated.
  EXPECT_GE(steps.load(), 3);
}

TYPED_TEST(ThreadTest, WaitForRunsOnlyHandOvers) {
  Timer timer(this->app);
  // With a 1 ms interval and the thread asleep for 20 ms, the timer is overdue while WaitFor runs.
  // It must still not fire there.
  timer.SetInterval(1);
  int ticks = 0;
  timer.OnTimer = [&](Timer&) { ++ticks; };
  bool posted = false;
  this->app.Post([&] { posted = true; });
  LambdaThread thread(this->app, [&](LambdaThread& self) {
    self.Sleep(20);
    self.Synchronize([] {});
  });
  thread.Start();
  {
    test::Deadline deadline("the thread's hand-over served by WaitFor, and its end");
    thread.WaitFor();
  }
  EXPECT_FALSE(posted);
  EXPECT_EQ(ticks, 0);
  // One round of ProcessMessages runs both the earlier posted call and the overdue timer.
  this->app.ProcessMessages();
  EXPECT_TRUE(posted);
  EXPECT_EQ(ticks, 1);  // late, once
}

TYPED_TEST(ThreadTest, ExceptionInExecuteIsKeptAndTheEndHandlerRuns) {
  LambdaThread thread(this->app, [](LambdaThread&) { throw std::runtime_error("step failed"); });
  bool ended = false;
  thread.OnTerminate = [&](Thread& sender) {
    ended = true;
    // FatalException is already set when the end handler runs, not only after WaitFor.
    EXPECT_NE(sender.FatalException(), nullptr);
  };
  thread.Start();
  thread.WaitFor();
  EXPECT_TRUE(ended);
  ASSERT_NE(thread.FatalException(), nullptr);
  EXPECT_THROW(std::rethrow_exception(thread.FatalException()), std::runtime_error);
}

TYPED_TEST(ThreadTest, ExceptionInASynchronizedCallReachesTheThread) {
  bool caught = false;
  LambdaThread thread(this->app, [&](LambdaThread& self) {
    try {
      // The call throws on the main thread, and Synchronize raises the error again in the worker.
      // Because the worker catches it, Execute ends normally and FatalException stays null.
      self.Synchronize([] { throw std::runtime_error("frame failed"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
  });
  thread.Start();
  thread.WaitFor();
  EXPECT_TRUE(caught);
  EXPECT_EQ(thread.FatalException(), nullptr);
}

TYPED_TEST(ThreadTest, EndHandlerMayReleaseTheThread) {
  bool released = false;
  // The thread is allocated on the heap because its own end handler deletes it; nothing else frees
  // it.
  auto* thread = new LambdaThread(this->app, [](LambdaThread& self) { self.Synchronize([] {}); });
  thread->OnTerminate = [&](Thread& sender) {
    // The thread is destroyed from inside its end handler, so the test only passes if the thread
    // object is not used after the handler returns.
    delete &sender;
    released = true;
  };
  thread->Start();
  test::Deadline deadline("the end handler, which releases the thread");
  // The end handler arrives through the main loop, so messages are processed until it has run.
  while (!released) {
    this->app.ProcessMessages();
    this->app.WaitForWork(50);
  }
  SUCCEED();
}

TYPED_TEST(ThreadTest, EndHandlerRunsThroughTheLoop) {
  LambdaThread thread(this->app, [](LambdaThread&) {});
  // Run can only end through this Quit, which shows that the end handler is delivered by the loop.
  thread.OnTerminate = [&](Thread&) { this->app.Quit(); };
  thread.Start();
  test::Deadline deadline("the end handler's Quit, which ends the loop");
  this->app.Run();  // ends only when the end handler has run
  EXPECT_TRUE(thread.Finished());
}

TYPED_TEST(ThreadTest, PostedCallsFromOtherThreadsRunInOrderOnTheMainThread) {
  std::vector<int> order;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i)
      this->app.Post([&, i] {
        EXPECT_TRUE(this->app.IsMainThread());
        order.push_back(i);
      });
    // Quit is posted last, so in order of posting it runs only after all 100 calls.
    this->app.Post([&] { this->app.Quit(); });
  });
  test::Deadline deadline("the posted Quit, which ends the loop");
  this->app.Run();
  poster.join();
  ASSERT_EQ(order.size(), 100u);
  // The calls ran in the order they were posted, with 0 first and 99 last.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TYPED_TEST(ThreadTest, WaitForWithoutStartAndStartTwice) {
  LambdaThread thread(this->app, [](LambdaThread&) {});
  thread.WaitFor();  // never started: returns at once
  thread.Start();
  // A thread that was started once refuses a second Start with logic_error.
  EXPECT_THROW(thread.Start(), std::logic_error);
  thread.WaitFor();
}

TYPED_TEST(ThreadTest, PrioritiesAreAcceptedWhateverTheSystemAllows) {
  std::atomic<bool> go{false};
  LambdaThread thread(this->app, [&](LambdaThread& self) {
    while (!go) self.Synchronize([] {});
  });
  thread.SetPriority(ThreadPriority::Lower);  // before start: applied when it runs
  thread.Start();
  for (ThreadPriority p :
       {ThreadPriority::Idle, ThreadPriority::Highest, ThreadPriority::TimeCritical, ThreadPriority::Normal}) {
    thread.SetPriority(p);
    // Priority reports the requested level even when the system does not grant it, for example
    // TimeCritical without privilege.
    EXPECT_EQ(thread.Priority(), p);
  }
  go = true;
  test::Deadline deadline("the thread's end once it was let go");
  thread.WaitFor();
  EXPECT_EQ(thread.FatalException(), nullptr);
}

#ifdef _WIN32
// Windows has seven thread priority levels; Lower is the one just below normal.
TEST(ThreadPriorityOnWindows, LowerRunsBelowNormal) {
  RealApplication app;
  int level = THREAD_PRIORITY_NORMAL;
  // The level is read by the thread itself, so it shows the priority it actually runs at.
  LambdaThread thread(app, [&](LambdaThread&) { level = GetThreadPriority(GetCurrentThread()); });
  thread.SetPriority(ThreadPriority::Lower);
  thread.Start();
  thread.WaitFor();
  EXPECT_EQ(level, THREAD_PRIORITY_BELOW_NORMAL);
}
#else
// Lowering a thread's priority needs no privilege, so the nice value it runs at can be checked.
TEST(ThreadPriorityOnLinux, LowerRunsAtAHigherNiceValue) {
  RealApplication app;
  const int processNice = getpriority(PRIO_PROCESS, 0);
  int threadNice = processNice;
  // On Linux, getpriority with PRIO_PROCESS and 0 inside a thread returns that thread's own nice
  // value.
  LambdaThread thread(app, [&](LambdaThread&) { threadNice = getpriority(PRIO_PROCESS, 0); });
  thread.SetPriority(ThreadPriority::Lower);
  thread.Start();
  thread.WaitFor();
  // Lower adds 5 to the process's nice value, capped at the maximum of 19. A nice of 0 expects 5,
  // and a nice of 17 expects 19.
  EXPECT_EQ(threadNice, std::min(19, processNice + 5));
}
#endif

TEST(Application, OneAtATimeAndCurrent) {
  EXPECT_FALSE(Application::HasCurrent());
  // Without an application, Current throws instead of returning something.
  EXPECT_THROW(Application::Current(), std::logic_error);
  {
    VirtualApplication app;
    EXPECT_EQ(&Application::Current(), &app);
    EXPECT_TRUE(app.IsMainThread());
    // Only one application may exist at a time, so a second one of any kind throws.
    EXPECT_THROW(RealApplication second, std::logic_error);
    bool other = true;
    // The thread that built the application is the main one; any other thread is not.
    std::thread([&] { other = app.IsMainThread(); }).join();
    EXPECT_FALSE(other);
  }
  EXPECT_FALSE(Application::HasCurrent());
}

}  // namespace
}  // namespace tavrel
