/*
 * Compiles one component's pattern text into a Component. The text is parsed into parts with the
 * component's canonicalizer, turned into a regular expression and group names, compiled with
 * ignore_case, and written back as a normalized pattern string. A parse or expression failure is
 * returned as the error.
 */
#include "url_pattern_component.hpp"

#include <array>

namespace trellis::detail {

Outcome<Component> compile_component(std::string_view input, const EncodingCallback& encode,
                                     const PatternOptions& options) {
  auto parts = parse_pattern_string(input, options, encode);
  if (!parts) return std::unexpected(std::move(parts.error()));
  GeneratedRegexp generated = generate_regular_expression(*parts, options);
  auto regex = ComponentRegex::compile(generated.pattern, options.ignore_case);
  if (!regex) return std::unexpected(std::move(regex.error()));
  bool has_regexp_groups = false;
  for (const Part& part : *parts)
    has_regexp_groups = has_regexp_groups || part.type == PartType::regexp;
  return Component{generate_pattern_string(*parts, options), std::move(*regex),
                   std::move(generated.group_names), std::move(generated.empty_is_unset),
                   has_regexp_groups};
}

// Tests the protocol expression against each special scheme. For example, "*" matches all of them
// and "foo" matches none.
bool protocol_matches_special_scheme(const Component& protocol) {
  static constexpr std::array<std::string_view, 6> special = {"ftp",   "file", "http",
                                                              "https", "ws",   "wss"};
  for (std::string_view scheme : special) {
    if (protocol.regex.test(scheme)) return true;
  }
  return false;
}

}  // namespace trellis::detail
