#include "platform/runtime/Thread.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "platform/runtime/Application.h"

namespace tavrel {

namespace {
thread_local bool pacedThread = false;
}

// Shared between the object and its queued end handler, which may outlive the object (when it
// is destroyed off the main thread) or destroy it (when OnTerminate releases the thread).
struct Thread::EndState {
  std::mutex mutex;
  std::condition_variable finished;  // Execute has returned
  Thread* owner = nullptr;           // null once the object is gone
  bool handlerRunning = false;
  bool handled = false;  // the end handler has run (or was dropped)
};

bool Thread::CurrentIsPacedThread() { return pacedThread; }

Thread::Thread(Application& app) : app_(app), end_(std::make_shared<EndState>()) { end_->owner = this; }

Thread::~Thread() {
  Terminate();
  if (started_) {
    if (app_.IsMainThread()) WaitFor();
    if (thread_.joinable()) {
      if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();  // released from inside its own Execute: it ends by itself
      else
        thread_.join();
    }
  }
  std::lock_guard lock(end_->mutex);
  end_->owner = nullptr;  // an end handler still queued finds nobody to call
}

void Thread::Start() {
  if (started_.exchange(true)) throw std::logic_error("Thread::Start: the thread was already started");
  app_.ThreadStarted();
  try {
    thread_ = std::thread([this] { Main(); });
  } catch (...) {
    app_.ThreadEnded();
    started_ = false;
    throw;
  }
}

void Thread::Main() {
  pacedThread = true;
  systemId_ = CurrentSystemThreadId();
  ApplyPriority();
  try {
    Execute();
  } catch (...) {
    fatal_ = std::current_exception();
  }
  {
    std::lock_guard lock(end_->mutex);
    finished_ = true;
  }
  end_->finished.notify_all();

  // The end handler runs on the main thread; the thread does not wait for it, so the handler may
  // release this object (the destructor then only joins a thread that is about to return).
  Application* app = &app_;
  app_.Handover(
      [state = end_, app] {
        Thread* owner;
        std::function<void(Thread&)> handler;
        {
          std::lock_guard lock(state->mutex);
          owner = state->owner;
          if (!owner) return;
          state->handlerRunning = true;
          handler = owner->OnTerminate;  // a copy: the handler may destroy the object
        }
        try {
          if (handler) handler(*owner);
        } catch (...) {
          app->ReportException(std::current_exception());
        }
        std::lock_guard lock(state->mutex);
        state->handlerRunning = false;
        state->handled = true;
      },
      false);
  app_.ThreadEnded();
}

void Thread::WaitFor() {
  if (!started_) return;
  if (thread_.get_id() == std::this_thread::get_id())
    throw std::logic_error("Thread::WaitFor: a thread cannot wait for itself");
  if (app_.IsMainThread()) {
    {
      std::lock_guard lock(end_->mutex);
      if (end_->handlerRunning) return;  // called from its own end handler
    }
    app_.ServeHandoversUntil([this] {
      std::lock_guard lock(end_->mutex);
      return end_->handled;
    });
    if (thread_.joinable()) thread_.join();
    return;
  }
  std::unique_lock lock(end_->mutex);
  end_->finished.wait(lock, [this] { return finished_.load(); });
}

void Thread::SetPriority(ThreadPriority p) {
  if (priority_.exchange(p) == p) return;
  if (systemId_ != 0 && !finished_) ApplyPriority();
}

void Thread::ApplyPriority() {
  (void)ApplyThreadPriority(systemId_, priority_);  // refusals are ignored
}

void Thread::Synchronize(const std::function<void()>& call) { app_.Handover(call, true); }

void Thread::Sleep(std::uint32_t ms) { app_.Sleep(ms); }

}  // namespace tavrel
