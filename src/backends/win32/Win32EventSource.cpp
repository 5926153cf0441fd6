#include "backends/win32/Win32EventSource.h"

namespace tavrel {

Win32EventSource::Win32EventSource() : thread_(GetCurrentThreadId()) {
  // A thread has a message queue from its first user call; make sure it exists before any
  // other thread posts to it.
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

bool Win32EventSource::Pump() {
  bool dispatched = false;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.hwnd == nullptr && message.message == kWakeMessage) {
      // The wake-up has done its job by ending a wait; the loop looks at its queue next.
      wakeQueued_.store(false);
      continue;
    }
    if (message.message == WM_QUIT) continue;  // the application's Quit() ends the loop, not this
    dispatched = true;
    if (filter_ && filter_(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return dispatched;
}

void Win32EventSource::WaitFor(std::uint32_t ms) {
  ++waits_;
  const DWORD timeout = ms == kForever ? INFINITE : static_cast<DWORD>(std::min<std::uint32_t>(ms, 0x7FFFFFFF));
  // MWMO_INPUTAVAILABLE: messages already in the queue end the wait too, even when an earlier
  // peek has seen them.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32EventSource::Wake() {
  if (wakeQueued_.exchange(true)) return;  // one queued wake-up is enough
  if (!PostThreadMessageW(thread_, kWakeMessage, 0, 0)) wakeQueued_.store(false);
}

}  // namespace tavrel
