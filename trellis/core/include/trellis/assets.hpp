#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trellis {

// The application's embedded pages, served at the asset scheme.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;

  virtual void setup() {}
  // The asset's bytes, decompressed; nullopt for a path that is not in the table (exact match).
  virtual std::optional<std::string> get(std::string_view path) const = 0;
  virtual std::vector<std::string> paths() const = 0;
  // Content-security-policy hashes that apply to the page at `path` (all-page ones included).
  virtual std::vector<std::string> csp_hashes(std::string_view path) const = 0;
};

}  // namespace trellis
