#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "trellis/runtime.hpp"

namespace trellis::headless {

// A runtime without a display. Main-thread work waits on a queue until the test pumps it; the
// thread that pumps counts as the main thread.
class HeadlessRuntime : public Runtime {
 public:
  HeadlessRuntime();

  void post_to_main(std::move_only_function<void()> work) override;
  bool on_main_thread() const override;

  // Runs the queued work, including work queued while pumping; returns how many items ran.
  std::size_t pump();
  // Waits up to `timeout` for work to arrive, then pumps.
  std::size_t pump_for(std::chrono::milliseconds timeout);

 private:
  mutable std::mutex mutex_;
  std::condition_variable work_arrived_;
  std::deque<std::move_only_function<void()>> queue_;
  std::thread::id main_thread_;
};

}  // namespace trellis::headless
