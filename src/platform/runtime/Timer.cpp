/*
 * Keeps a timer's interval and enabled flag and tells the application whenever a timer is made,
 * changed or destroyed; setting an unchanged value notifies nothing.
 */
#include "platform/runtime/Timer.h"

#include "platform/runtime/Application.h"

namespace tavrel {

Timer::Timer(Application& app) : app_(app) { app_.TimerChanged(*this); }

Timer::~Timer() { app_.TimerDestroyed(*this); }

void Timer::SetInterval(std::uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  app_.TimerChanged(*this);
}

void Timer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  app_.TimerChanged(*this);
}

}  // namespace tavrel
