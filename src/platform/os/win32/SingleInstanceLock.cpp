// The single-instance lock on Windows: a named mutex in the session's namespace. Whoever makes it
// first holds it; a later CreateMutexW of the same name opens the existing one and says so with
// ERROR_ALREADY_EXISTS. The system closes the handle when the process ends in any way, and the
// mutex goes with the last handle.
#include "platform/system/SingleInstanceLock.h"

#include <windows.h>

#include "platform/os/win32/WideText.h"

namespace tavrel {

struct SingleInstanceLock::Hold {
  explicit Hold(HANDLE mutex) : handle(mutex) {}
  ~Hold() { CloseHandle(handle); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  HANDLE handle;
};

// The folder has no meaning for a named mutex; the name is the lock.
SingleInstanceLock::SingleInstanceLock(std::string name, std::string /*folder*/) : path_(std::move(name)) {}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

SingleInstanceLock::Outcome SingleInstanceLock::Acquire() {
  if (hold_) return Outcome::Acquired;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, win32::Wide(path_).c_str());
  if (mutex == nullptr) return Outcome::Unavailable;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return Outcome::HeldElsewhere;
  }
  hold_ = std::make_unique<Hold>(mutex);
  return Outcome::Acquired;
}

void SingleInstanceLock::Release() { hold_.reset(); }

}  // namespace tavrel
