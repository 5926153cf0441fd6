/*
 * Turns SIGTERM and SIGINT into an SDL_QUIT and a bounded exit. The handler only writes one byte
 * to a pipe. A detached watcher thread blocked on that pipe pushes the quit, calls the optional
 * notice, waits kGraceTime and ends the process.
 */
#include "backends/sdl/SdlSignals.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace tavrel {
namespace {

constexpr auto kGraceTime = std::chrono::milliseconds(100);

int signalPipe[2] = {-1, -1};
std::atomic<bool> signalled{false};
std::atomic<void (*)()> alsoTell{nullptr};

// Only async-signal-safe calls here: the watcher thread does the rest.
void OnSignal(int) {
  // A second signal arriving while the first is being handled exits at once.
  if (signalled.exchange(true)) _exit(0);
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

void WatchForSignals() {
  char byte = 0;
  // The read is retried on failure, such as an interruption, and one byte is enough.
  while (read(signalPipe[0], &byte, 1) < 0) {
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  if (auto* notice = alsoTell.load()) notice();
  std::this_thread::sleep_for(kGraceTime);
  // _Exit skips destructors and atexit handlers.
  std::_Exit(0);
}

}  // namespace

void AlsoTellOfEndSignal(void (*notice)()) { alsoTell.store(notice); }

void EndOnSignals() {
  // The static initialiser runs once; if the pipe fails, the signals keep their default handling.
  static const bool installed = [] {
    if (pipe(signalPipe) != 0) return false;
    std::thread(WatchForSignals).detach();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return true;
  }();
  (void)installed;
}

}  // namespace tavrel
