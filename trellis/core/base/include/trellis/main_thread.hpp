#pragma once

#include <functional>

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
