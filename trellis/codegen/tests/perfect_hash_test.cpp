/*
 * Tests the perfect-hash builder together with the map that reads its layout. For several key
 * counts, the builder picks a slot for each key. The test fills the slot arrays from slot_of_key.
 * The map must then find every key with its own index and reject near misses.
 */
#include <gtest/gtest.h>

#include "perfect_hash_builder.hpp"
#include "trellis/perfect_hash.hpp"

namespace {

TEST(PerfectHashTest, FindsEveryKeyAndNothingElse) {
  for (const std::size_t count : {1u, 2u, 3u, 17u, 144u, 600u}) {
    std::vector<std::string> keys;
    // Multiplying by 7919 spreads the numbers apart. With count 3, the keys are "/asset/0",
    // "/asset/7919" and "/asset/15838".
    for (std::size_t i = 0; i < count; ++i) keys.push_back("/asset/" + std::to_string(i * 7919));
    const auto layout = trellis::codegen::build_perfect_hash(keys);
    ASSERT_TRUE(layout.has_value()) << count;

    // slot_of_key maps a key's index to its slot, so these arrays hold the keys and values in slot
    // order, as the map reads them.
    std::vector<std::string_view> slots(count);
    std::vector<std::size_t> values(count);
    for (std::size_t k = 0; k < count; ++k) {
      slots[layout->slot_of_key[k]] = keys[k];
      values[layout->slot_of_key[k]] = k;
    }
    const trellis::PerfectHashMap<std::size_t> map{layout->seeds, slots, values};
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t* found = map.find(keys[k]);
      ASSERT_NE(found, nullptr) << keys[k];
      EXPECT_EQ(*found, k);
    }
    for (const std::string& other : std::initializer_list<std::string>{
             "", "/asset/", keys[0] + "x", keys[0].substr(1), "/asset/1"}) {
      EXPECT_EQ(map.find(other), nullptr) << other;
    }
  }
  // A key list with a repeat must give no layout at all.
  EXPECT_FALSE(trellis::codegen::build_perfect_hash({"a", "a"}).has_value());
}

TEST(PerfectHashTest, EmptyTableFindsNothing) {
  const trellis::PerfectHashMap<int> map{};
  EXPECT_EQ(map.find("/index.html"), nullptr);
}

}  // namespace
