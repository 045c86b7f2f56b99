#include "trellis/async_runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace trellis {
namespace {

// Bursts from several posting threads, on pools of one, two and many workers: every task runs
// exactly once, and join returns only after the last one ran.
TEST(AsyncRuntime, EveryTaskOfABurstRunsOnceBeforeJoinReturns) {
  struct Case {
    unsigned workers;
    int posters;
    int tasks_each;
  };
  const Case cases[] = {{1, 1, 10'000}, {2, 4, 2'500}, {8, 8, 2'500}, {8, 1, 20'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.posters << " posters");
    const int total = c.posters * c.tasks_each;
    std::vector<std::atomic<int>> runs(total);
    {
      AsyncRuntime runtime(c.workers);
      std::vector<std::thread> posters;
      for (int p = 0; p < c.posters; ++p) {
        posters.emplace_back([&, p] {
          for (int i = 0; i < c.tasks_each; ++i) {
            const int id = p * c.tasks_each + i;
            runtime.spawn([&runs, id] { runs[id].fetch_add(1); });
          }
        });
      }
      for (std::thread& poster : posters) poster.join();
      runtime.join();
      for (int id = 0; id < total; ++id) ASSERT_EQ(runs[id].load(), 1) << "task " << id;
    }
  }
}

// Tasks spawned by running tasks while the pool drains still run; join waits for them too.
TEST(AsyncRuntime, TasksSpawnedWhileJoiningStillRun) {
  AsyncRuntime runtime(4);
  std::atomic<int> ran{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  constexpr int chains = 16, depth = 50;
  struct Chain {
    static void step(AsyncRuntime& runtime, std::atomic<int>& ran, int left) {
      ran.fetch_add(1);
      if (left > 1) runtime.spawn([&runtime, &ran, left] { step(runtime, ran, left - 1); });
    }
  };
  for (int c = 0; c < chains; ++c) {
    runtime.spawn([&runtime, &ran, released] {
      released.wait();
      Chain::step(runtime, ran, depth);
    });
  }
  std::thread joiner([&] { runtime.join(); });
  release.set_value();
  joiner.join();
  EXPECT_EQ(ran.load(), chains * depth);
}

// After join nothing runs a task: it is dropped at once (a command task dropped so answers its
// call with the responder's refusal), and a second join returns.
TEST(AsyncRuntime, ATaskSpawnedAfterJoinIsDroppedUnrun) {
  AsyncRuntime runtime(2);
  runtime.join();
  auto dropped = std::make_shared<int>(0);
  std::weak_ptr<int> watch = dropped;
  bool ran = false;
  runtime.spawn([held = std::move(dropped), &ran] { ran = true; });
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(ran);
  runtime.join();
}

// Workers wake for every task whether tasks come far apart (the workers stop spinning and sleep)
// or one right after the other (they spin again): no post is lost between a worker's last look at
// the queue and its sleep, nor while spinning turns off and on.
TEST(AsyncRuntime, WorkersTakeEveryTaskWhetherTasksComeLateOrBackToBack) {
  AsyncRuntime runtime(3);
  const auto run_one = [&runtime] {
    std::promise<void> done;
    auto finished = done.get_future();
    runtime.spawn([&done] { done.set_value(); });
    return finished.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Long enough for the workers to give up spinning and sleep; the outcome does not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(run_one()) << "a late task";
    // Each posted as soon as the one before it ran, as calls with one in flight are.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(run_one()) << "back-to-back task " << i;
  }
}

}  // namespace
}  // namespace trellis
