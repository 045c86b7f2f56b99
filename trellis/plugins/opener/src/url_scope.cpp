/*
 * Decides whether a URL may be opened: some allow value must carry a string "url" pattern that
 * matches the whole URL, and no deny value may; in wildcard_matches "*" stands for any run of
 * characters, and letters compare case-sensitively.
 */
#include "trellis/plugins/opener/url_scope.hpp"

#include <algorithm>

namespace trellis::plugins::opener {

bool wildcard_matches(std::string_view pattern, std::string_view text) {
  // Greedy match that backtracks only to the last star: linear in practice, never exponential.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    // A star first matches nothing; its position and the text position are kept so that a later
    // mismatch can retry from there.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

bool value_matches(const Json& value, std::string_view url) {
  // Non-objects, a missing key or a non-string "url" match nothing, so a malformed value neither
  // allows nor denies.
  if (!value.is_object()) return false;
  const auto pattern = value.find("url");
  return pattern != value.end() && pattern->is_string() &&
         wildcard_matches(pattern->get_ref<const std::string&>(), url);
}

}  // namespace

bool url_allowed(const UrlScope& scope, std::string_view url) {
  const auto matches = [url](const Json& value) { return value_matches(value, url); };
  return std::ranges::any_of(scope.allow, matches) && std::ranges::none_of(scope.deny, matches);
}

}  // namespace trellis::plugins::opener
