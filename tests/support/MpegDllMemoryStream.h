// A stream the decoder library reads through its callbacks, from memory. The read callback can be
// held, so that a test catches the playback in the middle.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace tavrel::test {

// OpenCb returns `user` as the context, so every callback finds the stream through `user` and
// ignores the context argument.
struct MemoryStream {
  std::vector<char> bytes;
  std::size_t at = 0;
  bool nonSeekable = false;
  bool opened = false, closed = false;
  std::mutex mutex;
  std::condition_variable released;
  // While hold is true, ReadCb blocks before it reads. SetHold(false) wakes it. `reads` counts
  // only the reads that got past the hold, so a test can poll it to see playback reach a read.
  bool hold = false;
  std::atomic<int> reads{0};

  static MemoryStream& Of(void* user) { return *static_cast<MemoryStream*>(user); }
  static void OpenCb(void* user, bool* nonSeekable, void** context) {
    Of(user).opened = true;
    *nonSeekable = Of(user).nonSeekable;
    *context = user;
  }
  static void CloseCb(void* user, void*) { Of(user).closed = true; }
  static void RestartCb(void* user, void*, bool* res) {
    Of(user).at = 0;
    *res = true;
  }
  static void ReadCb(void* user, void*, void* buffer, std::int32_t want, std::int32_t* got, bool* res) {
    MemoryStream& s = Of(user);
    {
      std::unique_lock lock(s.mutex);
      s.released.wait(lock, [&] { return !s.hold; });
    }
    ++s.reads;
    // `at` never passes bytes.size(): seeks are bounds-checked and reads are clamped. At the end n
    // is 0 and res is still true, so the end of data shows as a zero-byte read.
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(want), s.bytes.size() - s.at);
    std::memcpy(buffer, s.bytes.data() + s.at, n);
    s.at += n;
    *got = static_cast<std::int32_t>(n);
    *res = true;
  }
  static void SeekCb(void* user, void*, std::int32_t offset, std::int32_t method, std::int32_t* res) {
    MemoryStream& s = Of(user);
    // Method 0 counts from the start, 1 from the current position, and any other value from the
    // end. Example with 100 bytes and at = 40: offset -10 with method 1 gives 30, while offset 5
    // with method 2 gives 105, which is refused with -1 and leaves `at` unchanged.
    long base = method == 0 ? 0 : method == 1 ? static_cast<long>(s.at) : static_cast<long>(s.bytes.size());
    long target = base + offset;
    if (target < 0 || target > static_cast<long>(s.bytes.size())) {
      *res = -1;
      return;
    }
    s.at = static_cast<std::size_t>(target);
    *res = static_cast<std::int32_t>(target);
  }
  static void SizeCb(void* user, void*, std::int32_t* res) { *res = static_cast<std::int32_t>(Of(user).bytes.size()); }
  void SetHold(bool on) {
    {
      std::lock_guard lock(mutex);
      hold = on;
    }
    // The notify comes after the lock is released, so a woken reader does not block on the mutex
    // again.
    released.notify_all();
  }
};

}  // namespace tavrel::test
