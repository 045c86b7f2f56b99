// The URL parser on any text: alone, against a base URL, from the state overrides that
// canonicalizing URL pattern components starts in, and the host parser by itself. A URL that
// parses keeps the invariants of a URL record.
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "fuzz_input.hpp"
#include "trellis/url/url_record.hpp"
#include "url_host.hpp"

namespace {

using trellis::detail::UrlRecord;
using trellis::detail::UrlState;

void expect_url_record(const UrlRecord& url) {
  if (url.port && url.port == trellis::detail::default_port(url.scheme)) std::abort();
  if (url.is_special()) {
    if (url.has_opaque_path || !url.host) std::abort();
    if (url.scheme != "file" && url.host->empty()) std::abort();
  }
  if (url.has_opaque_path ? !url.path.empty() : !url.opaque_path.empty()) std::abort();
}

constexpr std::array<std::string_view, 6> bases{
    "https://user:pass@example.com:8080/a/b/c?q=1#f",
    "file:///C:/dir/file.txt",
    "mailto:someone@example.com",
    "web+demo://host/path/",
    "http://[::1]/",
    "trellis://localhost/index.html",
};

constexpr std::array<UrlState, 5> overrides{
    UrlState::port,  UrlState::path_start, UrlState::opaque_path,
    UrlState::query, UrlState::fragment,
};

}  // namespace

// The first byte chooses what is parsed: '0' the rest as a URL; '1' the first line as a base URL
// and the rest against it; '2' the rest from a state override (the next byte) on a parsed base URL
// (the byte after); '3' the rest as a host, opaque when the next byte is '1'.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane_fuzz::FuzzInput input(data, size);
  switch (input.choice(4)) {
    case 0: {
      if (auto url = trellis::detail::parse_url(input.rest())) expect_url_record(*url);
      break;
    }
    case 1: {
      auto base = trellis::detail::parse_url(input.until('\n'));
      if (!base) break;
      expect_url_record(*base);
      if (auto url = trellis::detail::parse_url(input.rest(), &*base)) expect_url_record(*url);
      break;
    }
    case 2: {
      const UrlState state = overrides[input.choice(overrides.size())];
      auto url = trellis::detail::parse_url(bases[input.choice(bases.size())]);
      if (!url) std::abort();
      trellis::detail::parse_url_with_override(input.rest(), *url, state);
      (void)trellis::detail::serialize_path(*url);
      break;
    }
    case 3: {
      const bool opaque = input.choice(2) == 1;
      const std::string_view text = input.rest();
      (void)trellis::detail::parse_host(text, opaque);
      (void)trellis::detail::parse_ipv6(text);
      break;
    }
  }
  return 0;
}
