// Thread priorities on Windows map one to one onto the system's seven thread priority levels.
#include <windows.h>

#include "platform/runtime/Thread.h"

namespace tavrel {
namespace {
constexpr int kLevels[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL,
                           THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                           THREAD_PRIORITY_TIME_CRITICAL};
}  // namespace

long CurrentSystemThreadId() { return static_cast<long>(GetCurrentThreadId()); }

bool ApplyThreadPriority(long systemId, ThreadPriority p) {
  if (systemId == 0) return false;
  // THREAD_SET_INFORMATION, not the limited right: Windows takes either for a priority, Wine
  // only the full one, and a thread of our own process grants it.
  HANDLE thread = OpenThread(THREAD_SET_INFORMATION, FALSE, static_cast<DWORD>(systemId));
  if (thread == nullptr) return false;
  const bool applied = SetThreadPriority(thread, kLevels[static_cast<int>(p)]) != 0;
  CloseHandle(thread);
  return applied;
}

}  // namespace tavrel
