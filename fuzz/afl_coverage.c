// The receiver of GCC's -fsanitize-coverage=trace-pc marks for AFL++: each mark is a basic block,
// known by its return address; a pair of consecutive blocks is an edge, counted in AFL++'s map as
// AFL's own instrumentation counts it. Outside a build for AFL++ (no AFL++ runtime linked) it does
// nothing.
#include <stdint.h>

// AFL++'s runtime points this at the shared map once afl-fuzz is attached.
extern uint8_t* __afl_area_ptr __attribute__((weak));

enum { map_size = 1 << 16 };

static __thread uintptr_t previous_block;

__attribute__((no_sanitize_address, no_sanitize_undefined)) void __sanitizer_cov_trace_pc(void) {
  if (!&__afl_area_ptr) return;
  const uintptr_t pc = (uintptr_t)__builtin_return_address(0);
  // Code addresses share their low and high bits: mix them so blocks spread over the map.
  const uintptr_t block = (((pc >> 4) ^ (pc << 8) ^ (pc >> 20)) * 0x9E3779B1u >> 8) % map_size;
  __afl_area_ptr[(block ^ previous_block) % map_size]++;
  previous_block = block >> 1;
}
