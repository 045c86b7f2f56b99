#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace trellis {

// The hash of compile-time tables: FNV-1a over the key, started from the seed, then a final mix.
// The build-time generator and the look-up share this one definition.
constexpr std::uint64_t perfect_hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ (seed * 0x9e3779b97f4a7c15ull);
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// A map built at compile time: a key's bucket (hash with seed 0) gives the seed that sends every
// key of that bucket to a slot of its own. Keys outside the table land on some slot too, so the
// slot's key is compared, byte for byte.
template <class Value>
struct PerfectHashMap {
  std::span<const std::uint32_t> seeds;    // one per bucket
  std::span<const std::string_view> keys;  // one per slot
  std::span<const Value> values;           // one per slot

  constexpr const Value* find(std::string_view key) const {
    if (keys.empty()) return nullptr;
    const std::uint32_t seed = seeds[perfect_hash(key, 0) % seeds.size()];
    const std::size_t slot = perfect_hash(key, seed) % keys.size();
    return keys[slot] == key ? &values[slot] : nullptr;
  }
};

}  // namespace trellis
