/*
 * Turns a parsed part list into a regular expression, and back into normalized pattern text. The
 * expression is anchored at both ends: fixed text is escaped, and each other part becomes one
 * capture group whose name is recorded in order. Repeated parts with a prefix or suffix capture
 * every repetition in a single group. The pattern string adds braces or escapes only where
 * re-parsing would otherwise split the parts differently.
 */
#include "url_pattern_component.hpp"
#include "url_pattern_tokenizer.hpp"

namespace trellis::detail {

namespace {

bool starts_with_ascii_digit(std::string_view s) {
  return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

char32_t first_code_point(std::string_view s) {
  std::size_t length = 0;
  return s.empty() ? 0 : decode_utf8(s, 0, length);
}

}  // namespace

GeneratedRegexp generate_regular_expression(const std::vector<Part>& parts,
                                            const PatternOptions& options) {
  GeneratedRegexp result{"^", {}, {}};
  std::string& out = result.pattern;
  for (const Part& part : parts) {
    std::string_view modifier = modifier_string(part.modifier);
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        out += escape_regexp_string(part.value);
      } else {
        out += "(?:" + escape_regexp_string(part.value) + ")";
        out += modifier;
      }
      continue;
    }
    result.group_names.push_back(part.name);
    // Only an optional group with no prefix and no suffix can match empty as a whole iteration, so
    // only that case is flagged.
    result.empty_is_unset.push_back(part.modifier == PartModifier::optional &&
                                    part.prefix.empty() && part.suffix.empty());
    std::string value = part.value;
    if (part.type == PartType::segment_wildcard)
      value = segment_wildcard_regexp(options);
    else if (part.type == PartType::full_wildcard)
      value = ".*";

    // none and optional capture one occurrence. one_or_more and zero_or_more wrap the value so
    // that all repetitions fall in one group.
    bool single = part.modifier == PartModifier::none || part.modifier == PartModifier::optional;
    if (part.prefix.empty() && part.suffix.empty()) {
      if (single)
        out += "(" + value + ")";
      else
        out += "((?:" + value + ")" + std::string(modifier) + ")";
      if (single) out += modifier;
      continue;
    }
    std::string prefix = escape_regexp_string(part.prefix);
    std::string suffix = escape_regexp_string(part.suffix);
    if (single) {
      out += "(?:" + prefix + "(" + value + ")" + suffix + ")";
      out += modifier;
      continue;
    }
    // With prefix "/" and suffix "", input "/a/b" is captured by the one group as "a/b". The
    // separators between repetitions stay in the capture, and for zero_or_more the whole group is
    // made optional.
    out += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" +
           suffix + ")";
    if (part.modifier == PartModifier::zero_or_more) out += "?";
  }
  out += "$";
  return result;
}

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
    const Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    std::string_view modifier = modifier_string(part.modifier);
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        out += escape_pattern_string(part.value);
      } else {
        out += "{" + escape_pattern_string(part.value) + "}";
        out += modifier;
      }
      continue;
    }
    // A name starting with a digit marks an unnamed group, which is written without ":name".
    bool custom_name = !starts_with_ascii_digit(part.name);
    // Braces are needed when there is a suffix, or when the prefix is not the options' prefix
    // character, because a bare part only takes that character as its prefix.
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    // A bare named segment followed by text that starts with a name character would absorb that
    // text into its name. One followed by an unnamed group would take that group as its own
    // expression. Braces keep them apart.
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == PartModifier::none && next && next->prefix.empty() &&
        next->suffix.empty()) {
      if (next->type == PartType::fixed_text) {
        needs_grouping = is_valid_name_code_point(first_code_point(next->value), false);
      } else {
        needs_grouping = starts_with_ascii_digit(next->name);
      }
    }
    // A preceding fixed text ending in the prefix character would be read back as this part's
    // prefix, so this part is enclosed in braces.
    if (!needs_grouping && part.prefix.empty() && previous &&
        previous->type == PartType::fixed_text && !previous->value.empty() &&
        !options.prefix.empty() && previous->value.back() == options.prefix.back()) {
      needs_grouping = true;
    }

    if (needs_grouping) out += "{";
    out += escape_pattern_string(part.prefix);
    if (custom_name) out += ":" + part.name;
    if (part.type == PartType::regexp) {
      out += "(" + part.value + ")";
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      out += "(" + segment_wildcard_regexp(options) + ")";
    } else if (part.type == PartType::full_wildcard) {
      // An unnamed full wildcard is written as "*" unless it directly follows a bare part without
      // a modifier. There, "*" would read as that part's modifier, so "(.*)" is written instead.
      if (!custom_name &&
          (!previous || previous->type == PartType::fixed_text ||
           previous->modifier != PartModifier::none || needs_grouping || !part.prefix.empty())) {
        out += "*";
      } else {
        out += "(.*)";
      }
    }
    // A suffix starting with a name character is escaped so that it does not extend the segment's
    // name.
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(first_code_point(part.suffix), false)) {
      out += "\\";
    }
    out += escape_pattern_string(part.suffix);
    if (needs_grouping) out += "}";
    out += modifier;
  }
  return out;
}

}  // namespace trellis::detail
