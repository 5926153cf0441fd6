// The application on the real clock: a steady millisecond clock, a loop that waits for the next
// posted call, due timer or backend event and never polls, and an optional backend event source
// (see EventSource.h) whose events it dispatches in the same loop.
//
//   RealApplication app;                 // no backend: posted calls and timers only
//   RealApplication app(sdlEvents);      // the backend's events too; sdlEvents outlives app
//
// The tick count is the steady clock in milliseconds, wrapping at 2^32 like a system tick count.
#pragma once

#include <chrono>
#include <memory>

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/EventSource.h"

namespace tavrel {

class RealApplication : public EventLoop {
 public:
  explicit RealApplication(EventSource* backend = nullptr);
  ~RealApplication() override;

  void Run() override;
  void ProcessMessages() override;
  void WaitForWork(std::uint32_t timeoutMs) override;
  std::uint32_t TickCount() const override;
  void Sleep(std::uint32_t ms) override;

 private:
  std::uint64_t Now() const override;
  void WakeLoop() override { source_->Wake(); }
  void ServeHandoversUntil(const std::function<bool()>& done) override;

  std::unique_ptr<EventSource> ownSource_;
  EventSource* source_;
  std::chrono::steady_clock::time_point start_;
  std::uint32_t startTick_;
};

}  // namespace tavrel
