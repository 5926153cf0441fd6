// A wait that a fault would make endless: a thread that never ends, a loop that is never told to
// quit, a call posted and never run. Such a test would otherwise fail only by hanging until the
// test's timeout, and then without saying why. Around the wait:
//
//     {
//       test::Deadline deadline("the pacing thread's end after Terminate");
//       thread.WaitFor();
//     }
//
// If the object still lives after kDeadlineSeconds, the test program says on standard error what
// did not happen and ends with status 1, failing the case. The limit is a guard against a hang,
// far beyond what the wait takes even under a sanitizer, never a measure of speed.
//
// A condition that nothing announces (a flag another thread or library sets, a notice that comes
// through a loop the test runs) is polled instead, with the same kind of guard:
//
//     ASSERT_TRUE(test::PollUntil([&] { return player.PlayEnded(); })) << "the track never ended";
//     ASSERT_TRUE(test::PollUntil([&] { return notices == 1; }, [&] { app.ProcessMessages(); }));
//
// PollUntil checks the condition, and between two checks runs the given step (by default a
// millisecond's sleep; a step that serves a loop should also wait a little, not spin). It gives
// false when the condition did not hold within kPollSeconds, so that the test says what it waited
// for and goes on to its clean-up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace tavrel::test {

inline constexpr int kDeadlineSeconds = 10;
inline constexpr int kPollSeconds = 30;

template <typename Done, typename Step>
bool PollUntil(Done&& done, Step&& step, int seconds = kPollSeconds) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    step();
  }
  return true;
}

template <typename Done>
bool PollUntil(Done&& done) {
  return PollUntil(std::forward<Done>(done), [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

class Deadline {
 public:
  explicit Deadline(std::string what, int seconds = kDeadlineSeconds)
      : what_(std::move(what)), watcher_([this, seconds] { Watch(seconds); }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      met_ = true;
    }
    woken_.notify_one();
    watcher_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  void Watch(int seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (woken_.wait_for(lock, std::chrono::seconds(seconds), [this] { return met_; })) return;
    std::fprintf(stderr, "\nFAILED: waited %d s for %s; it did not happen\n", seconds, what_.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }

  std::string what_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool met_ = false;
  std::thread watcher_;  // last: starts once the rest is made
};

}  // namespace tavrel::test
