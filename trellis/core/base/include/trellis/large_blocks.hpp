#pragma once

namespace trellis {

// Has the heap keep the large blocks that the program frees, up to a bound, for its next ones.
// A call's body and answer run to megabytes (a body up to 16 MiB). By default the C library gives
// each such block back to the system when it is freed, so the next call's block is new memory
// that faults in page by page; on a virtual machine that is most of the cost of a large call. With
// this, blocks up to 32 MiB come from the heap, which gives back its free top only beyond 64 MiB:
// at most that much freed memory stays with the process. Call once, at start.
void reuse_freed_large_blocks();

}  // namespace trellis
