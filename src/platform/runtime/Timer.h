// A timer of the main loop: fires OnTimer on the main thread every Interval milliseconds while
// Enabled. Enabling it, or changing the interval while enabled, restarts the interval; setting
// the value it already has changes nothing. An interval of 0 never fires. A new timer is
// enabled with an interval of 1000 ms and starts counting at once.
//
// OnTimer may disable, re-arm or destroy this timer or any other. Ticks that fall due while the
// main thread is busy are not queued up: a late timer fires once and counts its next interval
// from when it fell due, or from now when it is more than a whole interval late.
// Main thread only; destroy timers before their application.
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

  // For the application: the tick count when the current interval started.
  std::uint32_t StartedAt() const { return startedAt_; }
  void Restart(std::uint32_t now) { startedAt_ = now; }

 private:
  Application& app_;
  std::uint32_t interval_ = 1000;
  bool enabled_ = true;
  std::uint32_t startedAt_ = 0;
};

}  // namespace tavrel
