/*
 * Turns an asset-scheme request path into an AssetResponse: the path becomes a table key, the body
 * comes from the AssetProvider, the MIME type from the key's extension, and only HTML gets the
 * configured Content-Security-Policy header.
 */
#include <array>
#include <utility>

#include "trellis/assets.hpp"
#include "trellis/config.hpp"

namespace trellis {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 14> mime_types{{
    {".html", "text/html"},
    {".htm", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".wasm", "application/wasm"},
    {".woff2", "font/woff2"},
    {".txt", "text/plain"},
}};

// The first suffix that matches wins, with no case folding, so "/A.HTML" falls through to
// application/octet-stream.
std::string_view mime_type_of(std::string_view path) {
  for (const auto& [extension, type] : mime_types) {
    if (path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace

std::optional<AssetResponse> serve_asset(const AssetProvider& assets,
                                         const SecuritySettings& security, std::string_view path) {
  // An empty path and "/" both become "/index.html", and "index.html" gains its slash on the next
  // line, so all three reach one key.
  std::string key = path.empty() || path == "/" ? std::string("/index.html") : std::string(path);
  if (!key.starts_with('/')) key.insert(key.begin(), '/');
  auto body = assets.get(key);
  if (!body) return std::nullopt;
  AssetResponse response{std::move(*body), std::string(mime_type_of(key)), {}};
  if (response.mime_type == "text/html" && security.csp) {
    response.headers.emplace_back("Content-Security-Policy", *security.csp);
  }
  return response;
}

}  // namespace trellis
