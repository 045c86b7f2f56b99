#pragma once

// GLib hands an idle source's data from the thread that adds the source to the main thread that
// dispatches it, under GLib's own lock. GLib is not built with ThreadSanitizer, and the tsan
// preset ignores what it does, so that edge is invisible: these two calls mark it for
// ThreadSanitizer and are nothing in every other build.
#if defined(__SANITIZE_THREAD__)
#define TRELLIS_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TRELLIS_THREAD_SANITIZER 1
#endif
#endif

#ifdef TRELLIS_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace trellis::gtk {

// On the posting thread, once `data` is written and before it goes to GLib.
inline void release_to_main_loop([[maybe_unused]] void* data) {
#ifdef TRELLIS_THREAD_SANITIZER
  __tsan_release(data);
#endif
}

// In the source's callback on the main thread, before `data` is read.
inline void acquire_from_main_loop([[maybe_unused]] void* data) {
#ifdef TRELLIS_THREAD_SANITIZER
  __tsan_acquire(data);
#endif
}

}  // namespace trellis::gtk
