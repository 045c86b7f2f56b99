#include "trellis/async_runtime.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "trellis/spin_wait.hpp"

namespace trellis {
namespace {

using Task = std::move_only_function<void()>;

using Clock = std::chrono::steady_clock;

// How long a worker that ran out of tasks keeps looking for the next one before it sleeps: a call
// that follows within this window starts without waking a thread, and its caller makes no system
// call to post it.
constexpr auto idle_spin = std::chrono::microseconds(50);
// Workers looking for work at once. One is enough to take the next call at once; the others sleep
// rather than burn the cores that the main thread and the engine need.
constexpr unsigned max_spinning = 1;

}  // namespace

// One queue for every worker. A worker sleeps only after a short spin, and a task posted while
// one spins wakes nobody. The spin is made only while it pays, that is while tasks come in quick
// succession: a spin that ends without work turns spinning off, and a task that comes within the
// spin window of a worker going to sleep turns it on again. A spin that finds nothing is worse than
// wasted: the thread the last task answered (the main thread) is woken on the core the worker
// spins on, and waits there until the spin ends. At most one wake-up is under way at a time: the
// worker it wakes, once it has taken a task, wakes the next sleeper if tasks are left and nobody
// looks for them. A burst of calls thus costs its poster (the main thread) one wake-up, not one per
// call.
struct AsyncRuntime::Pool {
  explicit Pool(unsigned threads) {
    workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back([this] { run_worker(); });
  }

  void post(Task task) {
    bool wake = false;
    {
      std::scoped_lock lock(mutex);
      // Once the workers have stopped nothing would run it. It is dropped after the lock is
      // released, and dropping it answers its call.
      if (stopped) return;
      queue.push_back(std::move(task));
      queued.store(queue.size(), std::memory_order_release);
      wake = claim_wake_up();
      // A worker spinning now would have taken this task without being woken.
      if (wake) spin_pays.store(Clock::now() - last_sleep < idle_spin, std::memory_order_relaxed);
    }
    if (wake) work_ready.notify_one();
  }

  void run_worker() {
    while (Task task = next_task()) {
      task();
      task = nullptr;
      if (running.fetch_sub(1) == 1 && draining.load()) {
        std::scoped_lock lock(mutex);
        work_ready.notify_all();
      }
    }
  }

  // The next task, or an empty one once the pool drains and no task is left to run or to come.
  Task next_task() {
    spin_for_work();
    std::unique_lock lock(mutex);
    while (queue.empty()) {
      if (draining.load() && running.load() == 0) return {};
      last_sleep = Clock::now();
      ++sleeping;
      work_ready.wait(lock);
      --sleeping;
      if (waking > 0) --waking;
    }
    Task task = std::move(queue.front());
    queue.pop_front();
    queued.store(queue.size(), std::memory_order_release);
    running.fetch_add(1);
    const bool wake = !queue.empty() && claim_wake_up();
    lock.unlock();
    if (wake) work_ready.notify_one();
    return task;
  }

  // Whether the caller, holding the lock, is to wake a sleeper: only when one sleeps and no worker
  // is already on its way to the queue (spinning, or woken and not yet there).
  bool claim_wake_up() {
    if (sleeping == waking || waking > 0 || spinning.load() > 0) return false;
    ++waking;
    return true;
  }

  void spin_for_work() {
    if (!spin_pays.load(std::memory_order_relaxed)) return;
    if (spinning.fetch_add(1) >= max_spinning) {
      spinning.fetch_sub(1);
      return;
    }
    if (!spin_until(
            [this] { return queued.load(std::memory_order_acquire) > 0 || draining.load(); },
            idle_spin)) {
      spin_pays.store(false, std::memory_order_relaxed);
    }
    spinning.fetch_sub(1);
  }

  void join() {
    {
      std::scoped_lock lock(mutex);
      draining.store(true);
    }
    work_ready.notify_all();
    for (std::thread& worker : workers) worker.join();
    workers.clear();
    std::deque<Task> never_run;
    {
      std::scoped_lock lock(mutex);
      stopped = true;
      never_run.swap(queue);
      queued.store(0);
    }
  }

  std::mutex mutex;
  std::condition_variable work_ready;
  std::deque<Task> queue;
  std::atomic<std::size_t> queued{0};  // queue.size(), for spinning workers that hold no lock
  std::atomic<unsigned> spinning{0};
  std::atomic<unsigned> running{0};  // tasks taken and not yet finished
  std::atomic<bool> draining{false};
  std::atomic<bool> spin_pays{true};  // whether an idle worker spins before it sleeps
  Clock::time_point last_sleep;       // when a worker last went to sleep
  unsigned sleeping = 0;              // workers blocked on work_ready
  unsigned waking = 0;                // sleepers woken that have not yet taken the lock
  bool stopped = false;
  std::vector<std::thread> workers;
};

AsyncRuntime::AsyncRuntime(unsigned threads)
    : pool_(std::make_unique<Pool>(threads ? threads
                                           : std::max(2u, std::thread::hardware_concurrency()))) {}

AsyncRuntime::~AsyncRuntime() {
  join();
}

void AsyncRuntime::spawn(std::move_only_function<void()> task) {
  pool_->post(std::move(task));
}

void AsyncRuntime::join() {
  pool_->join();
}

}  // namespace trellis
