#include "trellis/headless/headless_runtime.hpp"

namespace trellis::headless {

HeadlessRuntime::HeadlessRuntime() : main_thread_(std::this_thread::get_id()) {}

void HeadlessRuntime::post_to_main(std::move_only_function<void()> work) {
  {
    std::scoped_lock lock(mutex_);
    queue_.push_back(std::move(work));
  }
  work_arrived_.notify_all();
}

bool HeadlessRuntime::on_main_thread() const {
  std::scoped_lock lock(mutex_);
  return std::this_thread::get_id() == main_thread_;
}

std::size_t HeadlessRuntime::pump() {
  std::size_t ran = 0;
  for (;;) {
    std::move_only_function<void()> work;
    {
      std::scoped_lock lock(mutex_);
      main_thread_ = std::this_thread::get_id();
      if (queue_.empty()) return ran;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
    ++ran;
  }
}

std::size_t HeadlessRuntime::pump_for(std::chrono::milliseconds timeout) {
  {
    std::unique_lock lock(mutex_);
    work_arrived_.wait_for(lock, timeout, [&] { return !queue_.empty(); });
  }
  return pump();
}

}  // namespace trellis::headless
