#include "platform/system/MemoryReuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace tavrel {

void KeepFreedMemoryForReuse() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // Blocks up to 32 MiB (a 3840x2160 bitmap is 25 MiB) come from the heap, and the heap's top is
  // given back only when more than 512 MiB of it lie free.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
#if defined(M_ARENA_MAX)
  // One heap for every thread: the threads that prepare pictures would each keep a heap of their
  // own, and what one frees, another could not reuse. With a stage per monitor, preparations for
  // two monitors overlap, and their heaps together held about 20 MiB more than one heap does.
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace tavrel
