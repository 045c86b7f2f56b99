#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/assets.hpp"
#include "trellis/perfect_hash.hpp"

namespace trellis {

// The embedded front-end: asset path to brotli-compressed bytes, and the content-security-policy
// hashes. Refers to compiled-in data only; owns nothing.
struct AssetTable {
  PerfectHashMap<std::span<const std::uint8_t>> assets;
  std::span<const std::string_view> global_csp_hashes;
  PerfectHashMap<std::span<const std::string_view>> page_csp_hashes;
};

// Serves an asset table, decompressing each asset when it is asked for.
class EmbeddedAssets final : public AssetProvider {
 public:
  explicit EmbeddedAssets(AssetTable table) : table_(table) {}

  std::optional<std::string> get(std::string_view path) const override;
  std::vector<std::string> paths() const override;
  std::vector<std::string> csp_hashes(std::string_view path) const override;

  const AssetTable& table() const { return table_; }

 private:
  AssetTable table_;
};

}  // namespace trellis
