// Thread priorities on the operating system. Linux schedules ordinary threads by their nice
// value, which can be set per thread; the levels sit around the process's own nice value.
// Lowering the nice value below the process's needs a privilege most users lack: the refusal is
// reported as false and the thread keeps the priority it has.
#include "platform/runtime/Thread.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#endif

namespace tavrel {

#if defined(__linux__)

namespace {
// Offsets from the process's nice value, one per level from Idle to TimeCritical.
constexpr int kNiceOffset[] = {19, 10, 5, 0, -5, -10, -20};
}  // namespace

long CurrentSystemThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

bool ApplyThreadPriority(long systemId, ThreadPriority p) {
  if (systemId == 0) return false;
  // Taken once, from the first thread that asks: threads inherit the nice value of their
  // creator, so this is the level Normal maps to.
  static const int processNice = [] {
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
  }();
  const int nice = std::clamp(processNice + kNiceOffset[static_cast<int>(p)], -20, 19);
  return ::setpriority(PRIO_PROCESS, static_cast<id_t>(systemId), nice) == 0;
}

#else

long CurrentSystemThreadId() { return 0; }
bool ApplyThreadPriority(long, ThreadPriority) { return false; }

#endif

}  // namespace tavrel
