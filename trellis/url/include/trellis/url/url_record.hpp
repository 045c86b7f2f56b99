#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trellis::detail {

// A parsed URL, as the URL standard's URL record. The host is kept serialized; an empty host is
// the empty string, a missing host nullopt.
struct UrlRecord {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  bool has_opaque_path = false;
  std::string opaque_path;
  std::vector<std::string> path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool is_special() const;
  bool includes_credentials() const { return !username.empty() || !password.empty(); }
};

// The parser's states; those that canonicalizing URL pattern components starts in are the ones
// used as state overrides.
enum class UrlState {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  hostname,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

bool is_special_scheme(std::string_view scheme);
std::optional<std::uint16_t> default_port(std::string_view scheme);

// The basic URL parser without a state override; nullopt on failure.
std::optional<UrlRecord> parse_url(std::string_view input, const UrlRecord* base = nullptr);

// The basic URL parser run on an existing record from `state_override`; false on failure (the
// record may then be partly changed).
bool parse_url_with_override(std::string_view input, UrlRecord& url, UrlState state_override);

// "/" + segments joined by "/", or the opaque path.
std::string serialize_path(const UrlRecord& url);

}  // namespace trellis::detail
