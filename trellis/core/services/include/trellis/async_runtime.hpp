#pragma once

#include <functional>
#include <future>
#include <memory>
#include <utility>

namespace trellis {

// The multi-threaded pool on which command tasks run detached.
class AsyncRuntime {
 public:
  explicit AsyncRuntime(unsigned threads = 0);  // 0: one per hardware thread, at least two
  ~AsyncRuntime();
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;

  // Starts the task on a worker thread and returns at once.
  void spawn(std::move_only_function<void()> task);
  // Waits for every task started so far, then stops the workers.
  void join();

 private:
  struct Pool;
  std::unique_ptr<Pool> pool_;
};

// The result of an asynchronous operation that completes at its first step.
template <class T>
std::future<T> completed(T value) {
  std::promise<T> done;
  done.set_value(std::move(value));
  return done.get_future();
}

}  // namespace trellis
