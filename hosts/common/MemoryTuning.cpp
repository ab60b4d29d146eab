#include "hosts/common/MemoryTuning.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace hosts {

void keepLargeBuffersOutOfTheHeap() {
#if defined(__GLIBC__)
  // Buffers from 256 KB up get their own mapping (a 128 x 128 RGBA picture is 64 KB).
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // And free memory at the top of the heap goes back once 128 KB of it are unused.
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace hosts
