#include "call_origin.hpp"

#include <string>

#include "trellis/assets.hpp"
#include "trellis/glib/holders.hpp"

namespace trellis::gtk {
namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(g_ascii_tolower(c));
  return out;
}

// Any other scheme has no default here, so an explicit port on it is always kept in the origin.
int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return -1;
}

// Schemes whose pages are the application's own.
bool is_local_scheme(std::string_view origin) {
  // Only the part before "://" is compared with asset_origin's scheme; an origin without "://" is
  // never local.
  const auto scheme_end = origin.find("://");
  return scheme_end != std::string_view::npos &&
         origin.substr(0, scheme_end) == asset_origin.substr(0, asset_origin.find("://"));
}

}  // namespace

std::optional<std::string> origin_of(std::string_view url) {
  const std::string text(url);
  glib::UriPtr uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!uri) return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  if (!host || !*host) return std::nullopt;
  const std::string scheme = ascii_lower(g_uri_get_scheme(uri.get()));
  std::string origin = scheme + "://";
  const std::string host_text = ascii_lower(host);
  if (host_text.find(':') != std::string_view::npos) {
    origin.append("[").append(host_text).append("]");
  } else {
    origin += host_text;
  }
  if (const int port = g_uri_get_port(uri.get()); port != -1 && port != default_port(scheme)) {
    origin += ":" + std::to_string(port);
  }
  return origin;
}

std::expected<PageOrigin, std::string> call_origin(std::optional<std::string_view> origin_header,
                                                   std::string_view webview_uri) {
  // A missing header, an empty one or the literal "null" is refused.
  if (!origin_header || origin_header->empty() || *origin_header == "null") {
    return std::unexpected(std::string("refused: the IPC request carries no origin"));
  }
  const std::string origin(*origin_header);
  const auto page_origin = origin_of(webview_uri);
  // The page's full URI stands for the caller only when its origin equals the header; otherwise
  // the bare header does.
  std::string url = page_origin && *page_origin == origin ? std::string(webview_uri) : origin;
  if (is_local_scheme(origin)) return PageOrigin::local(std::move(url));
  return PageOrigin::remote(std::move(url));
}

}  // namespace trellis::gtk
