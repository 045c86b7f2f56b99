#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "trellis/permissions.hpp"

namespace trellis {

// The origin of an absolute URL as browsers write it ("scheme://host[:port]", the scheme's default
// port left out); nullopt for a URL that has no host.
std::optional<std::string> origin_of(std::string_view url);

// Who is calling, from what the engine reported: the request's Origin header and the calling web
// view's current URI. The page URL is that URI when its origin is the Origin (the top page calls),
// else the origin itself (a frame of another origin). A missing, empty or "null" Origin is refused.
std::expected<PageOrigin, std::string> call_origin(std::optional<std::string_view> origin_header,
                                                   std::string_view webview_uri);

}  // namespace trellis
