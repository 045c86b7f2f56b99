/*
 * Builds a two-level perfect hash: keys are spread by perfect_hash with seed 0 over as many
 * buckets as keys (at least one). Each bucket, fullest first, then tries seeds from 1 upward until
 * every one of its keys hashes with that seed to a distinct, still free slot modulo n. The winning
 * seed is stored per bucket and each key's slot in slot_of_key. Duplicate keys are rejected up
 * front, because two equal keys can never reach different slots.
 */
#include "perfect_hash_builder.hpp"

#include <algorithm>
#include <set>

#include "trellis/perfect_hash.hpp"

namespace trellis::codegen {

Result<PerfectHashLayout> build_perfect_hash(const std::vector<std::string>& keys) {
  if (std::set<std::string>(keys.begin(), keys.end()).size() != keys.size()) {
    return std::unexpected("a key is given twice");
  }
  PerfectHashLayout layout;
  const std::size_t n = keys.size();
  layout.seeds.assign(std::max<std::size_t>(n, 1), 0);
  layout.slot_of_key.assign(n, 0);
  std::vector<std::vector<std::size_t>> buckets(layout.seeds.size());
  for (std::size_t k = 0; k < n; ++k) {
    buckets[perfect_hash(keys[k], 0) % buckets.size()].push_back(k);
  }
  std::vector<std::size_t> order(buckets.size());
  for (std::size_t b = 0; b < order.size(); ++b) order[b] = b;
  // The fullest buckets first, while most slots are still free.
  std::ranges::stable_sort(
      order, [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  std::vector<bool> taken(n, false);
  for (const std::size_t b : order) {
    // The buckets are sorted by size, so the first empty one means all the rest are empty and keep
    // seed 0; with no keys the single bucket is empty and the layout is one zero seed and no
    // slots.
    if (buckets[b].empty()) break;
    bool placed = false;
    // The seed != 0 test ends the search once the 32-bit counter wraps, that is after every
    // nonzero seed has failed.
    for (std::uint32_t seed = 1; seed != 0 && !placed; ++seed) {
      std::vector<std::size_t> slots;
      for (const std::size_t k : buckets[b]) {
        const std::size_t slot = perfect_hash(keys[k], seed) % n;
        if (taken[slot] || std::ranges::find(slots, slot) != slots.end()) break;
        slots.push_back(slot);
      }
      if (slots.size() != buckets[b].size()) continue;
      for (std::size_t i = 0; i < slots.size(); ++i) {
        taken[slots[i]] = true;
        layout.slot_of_key[buckets[b][i]] = slots[i];
      }
      layout.seeds[b] = seed;
      placed = true;
    }
    if (!placed) return std::unexpected("no perfect hash found");
  }
  return layout;
}

}  // namespace trellis::codegen
