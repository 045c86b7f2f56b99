#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/url/url_pattern.hpp"
#include "url_pattern_outcome.hpp"

namespace trellis::detail {

enum class PartType { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class PartModifier { none, optional, zero_or_more, one_or_more };

// One piece of a parsed component pattern.
struct Part {
  PartType type = PartType::fixed_text;
  std::string value;
  PartModifier modifier = PartModifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

// Per-component parsing options: the delimiter that a segment wildcard stops at and the prefix
// that a named group may take without braces ("/" for path names, "." stops host-name segments).
struct PatternOptions {
  std::string delimiter;
  std::string prefix;
  bool ignore_case = false;
};

// Canonicalizes a piece of fixed text of one component.
using EncodingCallback = std::function<Outcome<std::string>(std::string_view)>;

Outcome<std::vector<Part>> parse_pattern_string(std::string_view input,
                                                const PatternOptions& options,
                                                const EncodingCallback& encode);

// Splits a constructor string into the component patterns it gives; a component the string does
// not reach stays absent.
Outcome<UrlPatternInit> parse_constructor_string(std::string_view input);

std::string escape_pattern_string(std::string_view input);
std::string escape_regexp_string(std::string_view input);
std::string segment_wildcard_regexp(const PatternOptions& options);
std::string_view modifier_string(PartModifier modifier);

}  // namespace trellis::detail
