#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "trellis/headless/headless_runtime.hpp"

namespace trellis::headless {
namespace {

// Answers handed over by several threads at once reach the pumping thread in batches: each runs
// once, and each sender's answers run in the order it sent them.
TEST(HeadlessMainQueue, ABurstFromManyThreadsRunsEachItemOnceInEachSendersOrder) {
  HeadlessRuntime runtime;
  constexpr int senders = 6, each = 2'000;
  std::vector<std::vector<int>> seen(senders);
  std::vector<std::thread> threads;
  for (int s = 0; s < senders; ++s) {
    threads.emplace_back([&, s] {
      for (int i = 0; i < each; ++i) runtime.post_to_main([&seen, s, i] { seen[s].push_back(i); });
    });
  }
  std::size_t ran = 0;
  while (ran < std::size_t{senders} * each) ran += runtime.pump_for(std::chrono::milliseconds(50));
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(runtime.pump(), 0u);
  for (int s = 0; s < senders; ++s) {
    SCOPED_TRACE(s);
    ASSERT_EQ(seen[s].size(), std::size_t{each});
    for (int i = 0; i < each; ++i) ASSERT_EQ(seen[s][i], i);
  }
}

// Work queued by work that runs in a batch runs after the rest of that batch, in order; an item
// that throws leaves the items after it queued, ahead of those queued later.
TEST(HeadlessMainQueue, OrderHoldsAcrossBatchesAndAfterAFailingItem) {
  HeadlessRuntime runtime;
  std::vector<std::string> order;
  runtime.post_to_main([&] {
    order.push_back("a");
    runtime.post_to_main([&] { order.push_back("a2"); });
  });
  runtime.post_to_main([] { throw std::runtime_error("failing item"); });
  runtime.post_to_main([&] { order.push_back("b"); });
  EXPECT_THROW(runtime.pump(), std::runtime_error);
  runtime.post_to_main([&] { order.push_back("c"); });
  EXPECT_EQ(runtime.pump(), 3u);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a2", "c"}));
}

// A thread that blocks waiting for work wakes for work posted from another thread.
TEST(HeadlessMainQueue, AWaitingThreadWakesForWorkFromAnotherThread) {
  HeadlessRuntime runtime;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    bool ran = false;
    std::thread sender([&] {
      // Gives the waiter time to stop polling and block; the outcome does not depend on it.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      runtime.post_to_main([&] { ran = true; });
    });
    runtime.wait_for_work();
    sender.join();
    EXPECT_EQ(runtime.pump(), 1u);
    EXPECT_TRUE(ran);
  }
}

}  // namespace
}  // namespace trellis::headless
