/*
 * Hand-written validators for URLs, origins, reverse-domain identifiers and semantic versions,
 * using only ASCII character tests. is_http_url and is_http_origin share origin_length, which
 * measures the scheme, host and optional port prefix. The first then allows a path, query or
 * fragment after that prefix, and the second allows nothing. parse_version peels off build
 * metadata and pre-release before splitting the three numbers, each parsed by number.
 */
#include "text_checks.hpp"

#include <charconv>

namespace trellis::codegen {
namespace {

bool is_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_host_char(char c) {
  return is_alnum(c) || c == '-' || c == '.';
}

// The length of "scheme://host[:port]" at the start of text, or 0.
std::size_t origin_length(std::string_view text) {
  std::size_t i;
  if (text.starts_with("https://")) {
    i = 8;
  } else if (text.starts_with("http://")) {
    i = 7;
  } else {
    return 0;
  }
  const std::size_t host = i;
  while (i < text.size() && is_host_char(text[i])) ++i;
  if (i == host) return 0;
  if (i < text.size() && text[i] == ':') {
    const std::size_t port = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // A colon followed by no digits, or by more than five, makes the whole text fail with 0.
    if (i == port || i - port > 5) return 0;
  }
  return i;
}

Result<std::uint64_t> number(std::string_view part, std::string_view whole) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Rejects empty parts, text that from_chars cannot parse to its end, values beyond 64 bits, and
  // leading zeros: "0" passes, "01" does not.
  if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
      (part.size() > 1 && part.front() == '0')) {
    return std::unexpected("invalid version " + std::string(whole));
  }
  return value;
}

}  // namespace

bool is_http_url(std::string_view text) {
  const std::size_t n = origin_length(text);
  if (n == 0) return false;
  if (n == text.size()) return true;
  const char next = text[n];
  if (next != '/' && next != '?' && next != '#') return false;
  for (const char c : text.substr(n)) {
    // A space, a control character or DEL anywhere after the origin rejects the URL.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool is_http_origin(std::string_view text) {
  const std::size_t n = origin_length(text);
  return n != 0 && n == text.size();
}

bool is_reverse_domain(std::string_view text) {
  std::size_t labels = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::string_view label =
        text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // An empty label rejects a leading, trailing or doubled dot, as in ".a", "a." or "a..b".
    if (label.empty()) return false;
    for (const char c : label) {
      if (!is_alnum(c) && c != '-') return false;
    }
    ++labels;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // "org.example.sample" has three labels and passes; "sample" has one and fails.
  return labels >= 2;
}

Result<SemanticVersion> parse_version(std::string_view text) {
  SemanticVersion version;
  std::string_view rest = text;
  // Build metadata is split off first, so a '-' after the '+' stays in it: "1.0.0+a-b" has
  // metadata "a-b" and no pre-release.
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    version.build_metadata = std::string(rest.substr(plus + 1));
    rest = rest.substr(0, plus);
    if (version.build_metadata.empty())
      return std::unexpected("invalid version " + std::string(text));
  }
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
    if (version.pre_release.empty()) return std::unexpected("invalid version " + std::string(text));
  }
  const auto first = rest.find('.');
  const auto second = first == std::string_view::npos ? first : rest.find('.', first + 1);
  if (second == std::string_view::npos)
    return std::unexpected("invalid version " + std::string(text));
  // For "1.2.3-rc.1": there is no '+', pre_release becomes "rc.1", rest is "1.2.3", and the three
  // parts give 1, 2 and 3.
  auto major = number(rest.substr(0, first), text);
  auto minor = number(rest.substr(first + 1, second - first - 1), text);
  auto patch = number(rest.substr(second + 1), text);
  if (!major) return std::unexpected(major.error());
  if (!minor) return std::unexpected(minor.error());
  if (!patch) return std::unexpected(patch.error());
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace trellis::codegen
