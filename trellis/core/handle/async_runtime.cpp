/*
 * Runs tasks on a pool of worker threads. spawn queues a task on the pool, and join waits for the
 * pool's threads to finish their work. The destructor calls join, so destroying the runtime waits
 * for every queued task.
 */
#include "trellis/async_runtime.hpp"

#include <algorithm>
#include <thread>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace trellis {

struct AsyncRuntime::Pool {
  explicit Pool(std::size_t threads) : pool(threads) {}
  asio::thread_pool pool;
};

AsyncRuntime::AsyncRuntime(unsigned threads)
    : pool_(std::make_unique<Pool>(threads ? threads
                                           : std::max(2u, std::thread::hardware_concurrency()))) {}

AsyncRuntime::~AsyncRuntime() {
  join();
}

void AsyncRuntime::spawn(std::move_only_function<void()> task) {
  asio::post(pool_->pool, std::move(task));
}

void AsyncRuntime::join() {
  pool_->pool.join();
}

}  // namespace trellis
