#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trellis {

struct SecuritySettings;

// The application's embedded pages, served at the asset scheme.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;

  // The asset's bytes, decompressed; nullopt for a path that is not in the table (exact match).
  virtual std::optional<std::string> get(std::string_view path) const = 0;
};

// One asset as the asset scheme serves it.
struct AssetResponse {
  std::string body;
  std::string mime_type;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The asset scheme's address of the application's pages.
inline constexpr std::string_view asset_origin = "trellis://localhost";

// The asset at `path` ("/" serves "/index.html") with its MIME type, taken from its extension. An
// HTML page also gets a Content-Security-Policy header holding the security settings' policy as
// configured, when there is one; nothing else is added to the policy or the response.
std::optional<AssetResponse> serve_asset(const AssetProvider& assets,
                                         const SecuritySettings& security, std::string_view path);

}  // namespace trellis
