#pragma once

#include <string_view>
#include <vector>

#include "trellis/app_handle.hpp"
#include "trellis/json.hpp"

namespace trellis::plugins::opener {

// The plug-in-wide scope: allow and deny values, each a map {"url": pattern}.
struct UrlScope {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

// The opener's scope as the permission authority holds it.
UrlScope scope_of(const AppHandle& app);

// Whether the pattern matches the whole text; "*" matches any run of characters, every other
// character only itself, byte for byte (so letter case counts).
bool wildcard_matches(std::string_view pattern, std::string_view text);

// True when one allow value and no deny value matches the URL. A value that is not a map with a
// string `url` matches nothing.
bool url_allowed(const UrlScope& scope, std::string_view url);

}  // namespace trellis::plugins::opener
