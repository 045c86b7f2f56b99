#pragma once

#include <string>
#include <string_view>

#include "model.hpp"

namespace trellis::codegen {

// An absolute http or https URL: scheme, "://", a host with an optional port, then an optional
// path, query and fragment. Origin form: nothing after the host and port.
bool is_http_url(std::string_view text);
bool is_http_origin(std::string_view text);
// Dot-separated labels of ASCII letters, digits and "-", at least two of them.
bool is_reverse_domain(std::string_view text);
Result<SemanticVersion> parse_version(std::string_view text);

}  // namespace trellis::codegen
