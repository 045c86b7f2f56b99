#include "trellis/image_budget.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace trellis {
namespace {

TEST(ImageBudget, AShareIsTakenUpToTheLimitAndGivenBackWhenDropped) {
  ImageBudget budget(100);
  auto most = budget.take(60);
  ASSERT_TRUE(most);
  auto rest = budget.take(40);
  ASSERT_TRUE(rest);
  EXPECT_EQ(budget.held(), 100u);
  auto beyond = budget.take(1);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error().text(),
            "the images held would have more than 100 pixels together with this one's 1: close one "
            "first");
  // A share larger than the whole budget, where held + pixels would wrap.
  EXPECT_FALSE(budget.take(UINT64_MAX));

  // Moved, a share still gives back once.
  {
    std::optional<ImageBudget::Share> moved(std::move(*most));
    { const ImageBudget::Share emptied = std::move(*most); }
    EXPECT_EQ(budget.held(), 100u);
  }
  EXPECT_EQ(budget.held(), 40u);
  *rest = std::move(*budget.take(10));
  EXPECT_EQ(budget.held(), 10u) << "the share assigned over gives its pixels back";
}

TEST(ImageBudget, AShareMayOutliveItsBudget) {
  std::optional<ImageBudget> budget(std::in_place, 10);
  auto share = budget->take(10);
  ASSERT_TRUE(share);
  budget.reset();
  EXPECT_EQ(share->pixels(), 10u);
}  // the share gives back to an account no budget holds any more

// Many threads take shares at once: exactly as many as fit are given, never one more; and shares
// taken and dropped at once all come back.
TEST(ImageBudget, SharesTakenAtOnceNeverPassTheLimit) {
  ImageBudget budget(1000);
  std::vector<std::vector<ImageBudget::Share>> held(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < held.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        if (auto share = budget.take(3)) held[t].push_back(std::move(*share));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::size_t given = 0;
  for (const auto& mine : held) given += mine.size();
  EXPECT_EQ(given, 333u);
  EXPECT_EQ(budget.held(), 999u);
  held.clear();
  EXPECT_EQ(budget.held(), 0u);

  // Eight threads hold at most 800 pixels at once, so every take succeeds.
  std::atomic<int> refused = 0;
  threads.clear();
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) refused += !budget.take(100);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(budget.held(), 0u);
}

}  // namespace
}  // namespace trellis
