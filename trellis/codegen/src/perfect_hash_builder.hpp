#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model.hpp"

namespace trellis::codegen {

// Seeds per bucket and the slot of every key, such that trellis::PerfectHashMap finds each key.
struct PerfectHashLayout {
  std::vector<std::uint32_t> seeds;
  std::vector<std::size_t> slot_of_key;  // by the keys' input order
};

Result<PerfectHashLayout> build_perfect_hash(const std::vector<std::string>& keys);

}  // namespace trellis::codegen
