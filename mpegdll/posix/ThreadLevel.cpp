#include "ThreadLevel.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavrel::mpegdll {

// A nice value per thread: a higher level is a lower nice value. Raising priority needs
// privileges most users lack; the call then fails and changes nothing.
void SetCurrentThreadLevel(std::int32_t level) {
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, tid, -level);
}

}  // namespace tavrel::mpegdll
