// A timer of the main loop: fires OnTimer on the main thread every Interval milliseconds while
// Enabled. Enabling it, or changing the interval while enabled, restarts the interval; an
// interval of 0 never fires. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace tavrel {

class Application;

class Timer {
 public:
  explicit Timer(Application& app);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);

  std::function<void(Timer& sender)> OnTimer;

  // For the application: when the current interval started.
  std::uint32_t StartedAt() const { return startedAt_; }
  void Restart(std::uint32_t now) { startedAt_ = now; }

 private:
  Application& app_;
  std::uint32_t interval_ = 1000;
  bool enabled_ = true;
  std::uint32_t startedAt_ = 0;
};

}  // namespace tavrel
