#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "url_pattern_parser.hpp"
#include "url_pattern_regex.hpp"

namespace trellis::detail {

// One compiled component of a URL pattern: its normalized pattern string, its expression and the
// names of its groups in capture order.
struct Component {
  std::string pattern_string;
  ComponentRegex regex;
  std::vector<std::string> group_names;
  // Per group: an empty capture is reported as unset (see GeneratedRegexp).
  std::vector<bool> empty_is_unset;
  bool has_regexp_groups = false;
};

struct GeneratedRegexp {
  std::string pattern;
  std::vector<std::string> group_names;
  // A bare optional group "(x)?" that matched the empty string: ECMAScript rejects an empty
  // iteration of an optional group and leaves it unset, PCRE2 keeps it as an empty capture. The
  // rest of the match is the same either way, so the difference is mended in the result.
  std::vector<bool> empty_is_unset;
};

GeneratedRegexp generate_regular_expression(const std::vector<Part>& parts,
                                            const PatternOptions& options);
std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

Outcome<Component> compile_component(std::string_view input, const EncodingCallback& encode,
                                     const PatternOptions& options);

// Whether the protocol component accepts any of the special schemes.
bool protocol_matches_special_scheme(const Component& protocol);

}  // namespace trellis::detail
