#pragma once

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "trellis/url/url_pattern_error.hpp"
#include "trellis/url/url_record.hpp"

namespace trellis {

// The components of a URL pattern (or of a URL to match) given one by one. An absent component of
// a pattern matches anything, unless an earlier component is given and `base_url` fills it in.
struct UrlPatternInit {
  std::optional<std::string> protocol;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> hostname;
  std::optional<std::string> port;
  std::optional<std::string> pathname;
  std::optional<std::string> search;
  std::optional<std::string> hash;
  std::optional<std::string> base_url;
};

struct UrlPatternOptions {
  // Case-insensitive matching of path name, search and hash.
  bool ignore_case = false;
};

// What one component of a URL matched: the component's canonical value and its groups by name
// (numbered groups are named "0", "1", ...); a group of an optional part that took no part in the
// match is nullopt.
struct UrlPatternComponentResult {
  std::string input;
  std::map<std::string, std::optional<std::string>> groups;
};

struct UrlPatternResult {
  // The arguments of the match: the URL text and its base URL if one was given, or the init.
  std::vector<std::variant<std::string, UrlPatternInit>> inputs;
  UrlPatternComponentResult protocol;
  UrlPatternComponentResult username;
  UrlPatternComponentResult password;
  UrlPatternComponentResult hostname;
  UrlPatternComponentResult port;
  UrlPatternComponentResult pathname;
  UrlPatternComponentResult search;
  UrlPatternComponentResult hash;
};

// A compiled URL pattern of the URL Pattern standard. Copies share the compiled expressions;
// matching keeps no state in the pattern and may run on several threads at once.
class UrlPattern {
 public:
  // Compiles a constructor string such as "https://*.example.com/:page"; without `base_url` the
  // string must give a protocol.
  static std::expected<UrlPattern, UrlPatternError> compile(
      std::string_view constructor_string, std::optional<std::string_view> base_url = {},
      UrlPatternOptions options = {});
  static std::expected<UrlPattern, UrlPatternError> compile(const UrlPatternInit& init,
                                                            UrlPatternOptions options = {});

  // The completion that remote-page permission entries use: a missing, empty or "/" path name and
  // a missing or empty search or hash become "*", so that an origin written alone accepts every
  // page of that origin.
  static std::expected<UrlPattern, UrlPatternError> compile_with_completion(
      std::string_view constructor_string);

  // Whether the full URL matches; a URL that does not parse does not match.
  bool matches(std::string_view url) const;
  // The same for a URL already parsed, so that one URL is parsed once for several patterns.
  bool matches(const detail::UrlRecord& url) const;

  // The match with its groups, or nullopt when the URL (resolved against `base_url` if given) does
  // not parse or does not match.
  std::optional<UrlPatternResult> exec(std::string_view url,
                                       std::optional<std::string_view> base_url = {}) const;
  std::optional<UrlPatternResult> exec(const UrlPatternInit& input) const;

  // The normalized pattern string of each component.
  const std::string& protocol() const;
  const std::string& username() const;
  const std::string& password() const;
  const std::string& hostname() const;
  const std::string& port() const;
  const std::string& pathname() const;
  const std::string& search() const;
  const std::string& hash() const;

  // Whether any component uses a custom regular expression.
  bool has_regexp_groups() const;

  // The text the pattern was compiled from (the constructor string; empty for an init).
  const std::string& text() const { return text_; }

  // Copies of one compiled pattern share its compiled form, and so accept the same URLs; this
  // names that form, to tell such copies apart from patterns compiled on their own. Never
  // dereferenced.
  const void* compiled_identity() const { return compiled_.get(); }

 private:
  struct Compiled;

  UrlPattern(std::shared_ptr<const Compiled> compiled, std::string text)
      : compiled_(std::move(compiled)), text_(std::move(text)) {}

  static std::expected<UrlPattern, UrlPatternError> compile_init(const UrlPatternInit& init,
                                                                 UrlPatternOptions options,
                                                                 std::string text);

  std::shared_ptr<const Compiled> compiled_;
  std::string text_;
};

}  // namespace trellis
