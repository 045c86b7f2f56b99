// URL Pattern on any text: compiling a constructor string (with a base URL, with the completion
// that permission entries use) or an init, then matching URLs against what compiled.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.hpp"
#include "trellis/url/url_pattern.hpp"

namespace {

void set_init_field(trellis::UrlPatternInit& init, std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view name = line.substr(0, equals);
  std::string value(line.substr(equals + 1));
  if (name == "protocol")
    init.protocol = std::move(value);
  else if (name == "username")
    init.username = std::move(value);
  else if (name == "password")
    init.password = std::move(value);
  else if (name == "hostname")
    init.hostname = std::move(value);
  else if (name == "port")
    init.port = std::move(value);
  else if (name == "pathname")
    init.pathname = std::move(value);
  else if (name == "search")
    init.search = std::move(value);
  else if (name == "hash")
    init.hash = std::move(value);
  else if (name == "baseURL")
    init.base_url = std::move(value);
}

// The component pattern strings of a compiled pattern are patterns themselves.
void expect_components_compile(const trellis::UrlPattern& pattern,
                               trellis::UrlPatternOptions options) {
  trellis::UrlPatternInit init;
  init.protocol = pattern.protocol();
  init.username = pattern.username();
  init.password = pattern.password();
  init.hostname = pattern.hostname();
  init.port = pattern.port();
  init.pathname = pattern.pathname();
  init.search = pattern.search();
  init.hash = pattern.hash();
  if (!trellis::UrlPattern::compile(init, options)) std::abort();
}

}  // namespace

// Line 1 is a digit of flags: 1 ignore case, 2 an init instead of a constructor string, 4 the
// permission entries' completion (constructor strings only). A constructor string is line 2, with
// its base URL on line 3 (none when empty); an init is lines "name=value" (protocol, username,
// password, hostname, port, pathname, search, hash, baseURL) up to an empty line. Each line after
// is a URL to match, with "TAB base" after it for a base URL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane_fuzz::FuzzInput input(data, size);
  const std::size_t flags = input.choice(8);
  input.until('\n');
  const trellis::UrlPatternOptions options{.ignore_case = (flags & 1) != 0};

  std::expected<trellis::UrlPattern, trellis::UrlPatternError> pattern =
      std::unexpected(trellis::UrlPatternError("", ""));
  if (flags & 2) {
    trellis::UrlPatternInit init;
    for (std::string_view line = input.until('\n'); !line.empty(); line = input.until('\n')) {
      set_init_field(init, line);
    }
    pattern = trellis::UrlPattern::compile(init, options);
  } else {
    const std::string_view text = input.until('\n');
    const std::string_view base = input.until('\n');
    if (flags & 4) {
      pattern = trellis::UrlPattern::compile_with_completion(text);
    } else {
      pattern = trellis::UrlPattern::compile(
          text, base.empty() ? std::nullopt : std::optional<std::string_view>(base), options);
    }
  }
  if (!pattern) {
    // The texts quote whatever the pattern held, bytes that are not UTF-8 included.
    (void)pattern.error().text();
    (void)pattern.error().debug();
    return 0;
  }
  expect_components_compile(*pattern, options);
  (void)pattern->has_regexp_groups();

  while (!input.empty()) {
    const std::string_view line = input.until('\n');
    const std::size_t tab = line.find('\t');
    const std::string_view url = line.substr(0, tab);
    if (tab == std::string_view::npos) {
      // Without a base URL, matching and executing agree.
      if (pattern->matches(url) != pattern->exec(url).has_value()) std::abort();
    } else {
      (void)pattern->exec(url, line.substr(tab + 1));
    }
  }
  return 0;
}
