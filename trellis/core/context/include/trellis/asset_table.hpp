#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "trellis/assets.hpp"
#include "trellis/perfect_hash.hpp"

namespace trellis {

// The embedded front-end: asset path to brotli-compressed bytes. Refers to compiled-in data only;
// owns nothing.
struct AssetTable {
  PerfectHashMap<std::span<const std::uint8_t>> assets;
};

// Serves an asset table, decompressing each asset when it is asked for.
class EmbeddedAssets final : public AssetProvider {
 public:
  explicit EmbeddedAssets(AssetTable table) : table_(table) {}

  std::optional<std::string> get(std::string_view path) const override;

 private:
  AssetTable table_;
};

}  // namespace trellis
