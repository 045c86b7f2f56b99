#pragma once

#include <functional>

namespace trellis {

// What the framework needs of a platform: the main thread and its loop. A runtime lives in its own
// package (runtime-gtk, runtime-headless); nothing in core knows which one runs.
class Runtime {
 public:
  virtual ~Runtime() = default;

  // Queues work for the main thread; queued work runs in the order issued.
  virtual void post_to_main(std::move_only_function<void()> work) = 0;
  virtual bool on_main_thread() const = 0;
};

}  // namespace trellis
