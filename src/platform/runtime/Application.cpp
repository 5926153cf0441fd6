/*
 * Keeps the single application of the process in an atomic pointer. The constructor claims the
 * pointer only while it is empty, the destructor clears it only if it still holds this object, and
 * Current and HasCurrent read it. Exceptions thrown by OnException are kept from the loop.
 */
#include "platform/runtime/Application.h"

#include <atomic>
#include <stdexcept>

namespace tavrel {

namespace {
std::atomic<Application*> current{nullptr};
}

Application::Application() : mainThread_(std::this_thread::get_id()) {
  Application* none = nullptr;
  // This succeeds only while no application is registered; a failed attempt leaves the pointer
  // untouched.
  if (!current.compare_exchange_strong(none, this))
    throw std::logic_error("Application: another application object already exists");
}

Application::~Application() {
  Application* self = this;
  current.compare_exchange_strong(self, nullptr);
}

Application& Application::Current() {
  Application* app = current.load();
  if (!app) throw std::logic_error("Application::Current: no application object exists");
  return *app;
}

bool Application::HasCurrent() { return current.load() != nullptr; }

bool Application::IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

void Application::ReportException(std::exception_ptr failure) noexcept {
  if (!OnException) return;
  try {
    OnException(failure);
  } catch (...) {
    // A failing error handler has nowhere left to report to.
  }
}

}  // namespace tavrel
