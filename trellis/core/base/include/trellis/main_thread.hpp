#pragma once

#include <functional>
#include <string_view>

namespace trellis {

// What the folders below the application need of the runtime: the thread that owns the loop and
// every entity of the framework, and a way to hand it work.
class MainThread {
 public:
  virtual ~MainThread() = default;

  // Queues work for the main thread, also when called on it; queued work runs in the order issued.
  virtual void post_to_main(std::move_only_function<void()> work) = 0;
  virtual bool on_main_thread() const = 0;
};

}  // namespace trellis

namespace trellis::detail {

// Ends the process with a report naming the function that was called off the main thread.
[[noreturn]] void called_off_main_thread(std::string_view function);

}  // namespace trellis::detail

// At the top of a function that may run on the main thread only: in builds with assertions (no
// NDEBUG), stops the program there when it runs on another thread. `main_thread` is a MainThread.
#ifdef NDEBUG
#define TRELLIS_ASSERT_MAIN_THREAD(main_thread) static_cast<void>(0)
#else
#define TRELLIS_ASSERT_MAIN_THREAD(main_thread) \
  ((main_thread).on_main_thread()               \
       ? static_cast<void>(0)                   \
       : ::trellis::detail::called_off_main_thread(__PRETTY_FUNCTION__))
#endif
