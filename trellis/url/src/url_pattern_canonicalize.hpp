#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "trellis/url/url_pattern.hpp"
#include "url_pattern_outcome.hpp"

namespace trellis::detail {

// Each canonicalizes a component value (or a piece of fixed text of a component pattern) the way
// the URL parser would write it; an empty value stays empty.
Outcome<std::string> canonicalize_protocol(std::string_view value);
Outcome<std::string> canonicalize_username(std::string_view value);
Outcome<std::string> canonicalize_password(std::string_view value);
Outcome<std::string> canonicalize_hostname(std::string_view value);
Outcome<std::string> canonicalize_ipv6_hostname(std::string_view value);
Outcome<std::string> canonicalize_port(std::string_view value,
                                       std::optional<std::string_view> protocol = {});
Outcome<std::string> canonicalize_pathname(std::string_view value);
Outcome<std::string> canonicalize_opaque_pathname(std::string_view value);
Outcome<std::string> canonicalize_search(std::string_view value);
Outcome<std::string> canonicalize_hash(std::string_view value);

// Whether an init is read as a pattern (values kept as pattern text) or as a URL to match (values
// canonicalized).
enum class InitType { pattern, url };

// Fills the components of `init` that it leaves out from its base URL, and canonicalizes them
// when `type` is url. A URL init starts from empty components, a pattern init from absent ones.
Outcome<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type);

}  // namespace trellis::detail
