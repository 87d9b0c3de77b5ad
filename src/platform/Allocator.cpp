#include "platform/Allocator.h"

#include <malloc.h>

void TuneAllocator() {
  constexpr int kMB = 1024 * 1024;
  // Blocks up to 32 MB come from the heap (not a mapping of their own each)...
  mallopt(M_MMAP_THRESHOLD, 32 * kMB);
  // ...the heap grows 16 MB at a time...
  mallopt(M_TOP_PAD, 16 * kMB);
  // ...and gives its top back only when 64 MB of it are free.
  mallopt(M_TRIM_THRESHOLD, 64 * kMB);
}
