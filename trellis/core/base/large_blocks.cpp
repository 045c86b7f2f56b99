#include "trellis/large_blocks.hpp"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace trellis {

void reuse_freed_large_blocks() {
#if defined(__GLIBC__)
  constexpr std::size_t mib = 1024 * 1024;
  // 32 MiB is the largest threshold the library takes; a fixed one also ends its own adjustment,
  // which follows the last block freed.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(32 * mib));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(64 * mib));
#endif
}

}  // namespace trellis
