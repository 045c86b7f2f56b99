/*
 * Compiles URL patterns into eight per-component regular expressions and matches URLs against
 * them. Every compile overload ends in compile_init, which runs process_init in pattern mode,
 * fills absent components with "*", clears a port equal to the scheme's default, and compiles each
 * component with its own canonicalizer and options. The resulting Compiled record is immutable and
 * shared by every copy of the pattern. matches and exec turn a URL record or init into eight
 * strings and test them in the order protocol to hash, stopping at the first mismatch; exec also
 * records each component's input and named groups.
 */
#include "trellis/url/url_pattern.hpp"

#include <array>

#include "trellis/url/url_record.hpp"
#include "url_pattern_canonicalize.hpp"
#include "url_pattern_component.hpp"
#include "url_pattern_parser.hpp"

namespace trellis {

using detail::Component;
using detail::Outcome;

// Field order must match ComponentValues and the targets array in match_values, and the brace
// initialization in compile_init depends on it too, because components are paired purely by
// position.
struct UrlPattern::Compiled {
  Component protocol;
  Component username;
  Component password;
  Component hostname;
  Component port;
  Component pathname;
  Component search;
  Component hash;
};

namespace {

UrlPatternError pattern_error(std::string_view text, std::string reason) {
  return UrlPatternError(std::string(text), std::move(reason));
}

// Takes the IPv6 path when the hostname pattern starts with "[" or with an escaped "\[" or a group
// "{[". A value shorter than two characters returns false, so a lone "[" goes to the ordinary
// hostname canonicalizer.
bool hostname_is_ipv6(std::string_view hostname) {
  if (hostname.size() < 2) return false;
  if (hostname[0] == '[') return true;
  return (hostname[0] == '{' || hostname[0] == '\\') && hostname[1] == '[';
}

struct ComponentValues {
  std::string protocol, username, password, hostname, port, pathname, search, hash;
};

// A URL with no query and a URL with an empty "?" both produce an empty search string, because
// absent host, query and fragment become "". An absent port becomes "" and a present one becomes
// its decimal text.
ComponentValues values_of(const detail::UrlRecord& url) {
  return {url.scheme,
          url.username,
          url.password,
          url.host.value_or(""),
          url.port ? std::to_string(*url.port) : std::string(),
          detail::serialize_path(url),
          url.query.value_or(""),
          url.fragment.value_or("")};
}

}  // namespace

// The constructor string is parsed into an init first. A pattern that names no protocol can only
// be resolved against a base URL, so it is rejected when none is given. A supplied base_url
// replaces any base in the init, and the original text is kept for error messages.
std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(
    std::string_view constructor_string, std::optional<std::string_view> base_url,
    UrlPatternOptions options) {
  auto init = detail::parse_constructor_string(constructor_string);
  if (!init) return std::unexpected(pattern_error(constructor_string, init.error()));
  if (!base_url && !init->protocol) {
    return std::unexpected(
        pattern_error(constructor_string, "a relative pattern needs a base URL"));
  }
  if (base_url) init->base_url = std::string(*base_url);
  return compile_init(*init, options, std::string(constructor_string));
}

std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(const UrlPatternInit& init,
                                                               UrlPatternOptions options) {
  return compile_init(init, options, {});
}

// Protocol is required here. A pathname that is absent, empty or "/" becomes "*", and a search or
// hash that is absent or empty becomes "*". As a result, a string that names only a protocol and
// host matches any path, query and fragment. All other options use their defaults.
std::expected<UrlPattern, UrlPatternError> UrlPattern::compile_with_completion(
    std::string_view constructor_string) {
  auto init = detail::parse_constructor_string(constructor_string);
  if (!init) return std::unexpected(pattern_error(constructor_string, init.error()));
  if (!init->protocol) {
    return std::unexpected(pattern_error(constructor_string, "the pattern gives no protocol"));
  }
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
  if (!init->search || init->search->empty()) init->search = "*";
  if (!init->hash || init->hash->empty()) init->hash = "*";
  return compile_init(*init, {}, std::string(constructor_string));
}

std::expected<UrlPattern, UrlPatternError> UrlPattern::compile_init(const UrlPatternInit& init,
                                                                    UrlPatternOptions options,
                                                                    std::string text) {
  // Pattern mode keeps the values as pattern text and escapes anything copied from the base URL,
  // so canonicalization happens per part in compile_component, not here.
  auto processed = detail::process_init(init, detail::InitType::pattern);
  if (!processed) return std::unexpected(pattern_error(text, processed.error()));
  // Every component left absent becomes the full wildcard, so each dereference below finds a
  // value.
  for (auto* field :
       {&processed->protocol, &processed->username, &processed->password, &processed->hostname,
        &processed->port, &processed->pathname, &processed->search, &processed->hash}) {
    if (!*field) *field = "*";
  }
  // Only a port text exactly equal to the protocol's default is cleared, e.g. protocol "https"
  // with port "443" becomes "". A protocol pattern that has no default port leaves the port
  // unchanged.
  if (auto port = detail::default_port(*processed->protocol);
      port && *processed->port == std::to_string(*port)) {
    processed->port = "";
  }

  // Hostname parts split on "." with no prefix character and always compare case-sensitively.
  // Pathname parts split on "/" with "/" as prefix. Search, hash and opaque paths have no
  // delimiter but honour ignore_case.
  detail::PatternOptions plain;
  detail::PatternOptions hostname_options{".", "", false};
  detail::PatternOptions case_options{"", "", options.ignore_case};
  detail::PatternOptions pathname_options{"/", "/", options.ignore_case};

  std::string failure;
  // Only the first error is kept, so every component is still attempted, but the reason reported
  // belongs to the earliest failing component in protocol-to-hash order.
  auto compile_one =
      [&](const std::string& value, const detail::EncodingCallback& encode,
          const detail::PatternOptions& component_options) -> std::optional<Component> {
    auto component = detail::compile_component(value, encode, component_options);
    if (!component) {
      if (failure.empty()) failure = component.error();
      return std::nullopt;
    }
    return std::move(*component);
  };

  auto protocol = compile_one(*processed->protocol, detail::canonicalize_protocol, plain);
  auto username = compile_one(*processed->username, detail::canonicalize_username, plain);
  auto password = compile_one(*processed->password, detail::canonicalize_password, plain);
  auto hostname =
      hostname_is_ipv6(*processed->hostname)
          ? compile_one(*processed->hostname, detail::canonicalize_ipv6_hostname, hostname_options)
          : compile_one(*processed->hostname, detail::canonicalize_hostname, hostname_options);
  // canonicalize_port takes a second, defaulted parameter, so it is wrapped to fit the
  // one-argument callback. Here it runs without a protocol, so it cannot drop a default port.
  auto port = compile_one(
      *processed->port, [](std::string_view v) { return detail::canonicalize_port(v); }, plain);
  std::optional<Component> pathname;
  // If the protocol failed, this falls into the opaque branch, and the result is discarded below.
  // A protocol like "http{s}?" matches "http", so its pathname gets "/"-segmented, hierarchical
  // canonicalization.
  if (protocol && detail::protocol_matches_special_scheme(*protocol)) {
    pathname = compile_one(*processed->pathname, detail::canonicalize_pathname, pathname_options);
  } else {
    pathname =
        compile_one(*processed->pathname, detail::canonicalize_opaque_pathname, case_options);
  }
  auto search = compile_one(*processed->search, detail::canonicalize_search, case_options);
  auto hash = compile_one(*processed->hash, detail::canonicalize_hash, case_options);
  // Because failure is empty only when every compile_one succeeded, each optional moved below is
  // engaged.
  if (!failure.empty()) return std::unexpected(pattern_error(text, failure));

  // The record is shared and const, so copying a UrlPattern does not copy the compiled
  // expressions.
  auto compiled = std::make_shared<const Compiled>(Compiled{
      std::move(*protocol), std::move(*username), std::move(*password), std::move(*hostname),
      std::move(*port), std::move(*pathname), std::move(*search), std::move(*hash)});
  return UrlPattern(std::move(compiled), std::move(text));
}

namespace {

// The compiled record is private to UrlPattern; these helpers take it by deduced type.
template <class Compiled, class Visit>
bool for_each_component(const Compiled& c, const ComponentValues& v, Visit visit) {
  // The && chain stops at the first component that fails, and its fixed order is what match_values
  // relies on to advance its target index.
  return visit(c.protocol, v.protocol) && visit(c.username, v.username) &&
         visit(c.password, v.password) && visit(c.hostname, v.hostname) && visit(c.port, v.port) &&
         visit(c.pathname, v.pathname) && visit(c.search, v.search) && visit(c.hash, v.hash);
}

// Builds the full result only when all eight components match, otherwise nullopt. inputs records
// what the caller passed.
template <class Compiled>
std::optional<UrlPatternResult> match_values(
    const Compiled& compiled, const ComponentValues& values,
    std::vector<std::variant<std::string, UrlPatternInit>> inputs) {
  UrlPatternResult result;
  result.inputs = std::move(inputs);
  std::array<UrlPatternComponentResult*, 8> targets = {
      &result.protocol, &result.username, &result.password, &result.hostname,
      &result.port,     &result.pathname, &result.search,   &result.hash};
  std::size_t index = 0;
  bool matched = for_each_component(
      compiled, values, [&](const Component& component, const std::string& value) {
        // exec yields one optional per capture. The loop below stops at whichever is shorter, the
        // captures or group_names.
        auto groups = component.regex.exec(value);
        if (!groups) return false;
        // index advances only on a match, and a mismatch ends the chain, so index always points at
        // the current component's result.
        UrlPatternComponentResult& target = *targets[index++];
        target.input = value;
        for (std::size_t i = 0; i < groups->size() && i < component.group_names.size(); ++i) {
          std::optional<std::string>& value = (*groups)[i];
          // An empty capture from a bare optional group is turned into unset, which gives the same
          // group values as an ECMAScript engine.
          if (component.empty_is_unset[i] && value && value->empty()) value.reset();
          target.groups[component.group_names[i]] = std::move(value);
        }
        return true;
      });
  if (!matched) return std::nullopt;
  return result;
}

}  // namespace

// A string the URL parser rejects never matches.
bool UrlPattern::matches(std::string_view url) const {
  auto record = detail::parse_url(url);
  return record && matches(*record);
}

// Uses test rather than exec because only a yes or no is needed, so no groups are built.
bool UrlPattern::matches(const detail::UrlRecord& url) const {
  return for_each_component(*compiled_, values_of(url),
                            [](const Component& component, const std::string& value) {
                              return component.regex.test(value);
                            });
}

// An unparsable base URL yields nullopt before the URL itself is parsed. Otherwise the base string
// is added to inputs after the URL, and the URL is resolved against it.
std::optional<UrlPatternResult> UrlPattern::exec(std::string_view url,
                                                 std::optional<std::string_view> base_url) const {
  std::vector<std::variant<std::string, UrlPatternInit>> inputs{std::string(url)};
  std::optional<detail::UrlRecord> base;
  if (base_url) {
    base = detail::parse_url(*base_url);
    if (!base) return std::nullopt;
    inputs.emplace_back(std::string(*base_url));
  }
  auto record = detail::parse_url(url, base ? &*base : nullptr);
  if (!record) return std::nullopt;
  return match_values(*compiled_, values_of(*record), std::move(inputs));
}

// URL mode gives every component a value, "" if nothing else, so all eight dereferences hold. The
// values are already canonicalized, and the init itself is the only recorded input.
std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input) const {
  auto processed = detail::process_init(input, detail::InitType::url);
  if (!processed) return std::nullopt;
  ComponentValues values{*processed->protocol, *processed->username, *processed->password,
                         *processed->hostname, *processed->port,     *processed->pathname,
                         *processed->search,   *processed->hash};
  return match_values(*compiled_, values, {input});
}

// Each accessor returns the component's normalized pattern string, not the text the caller wrote.
const std::string& UrlPattern::protocol() const {
  return compiled_->protocol.pattern_string;
}
const std::string& UrlPattern::username() const {
  return compiled_->username.pattern_string;
}
const std::string& UrlPattern::password() const {
  return compiled_->password.pattern_string;
}
const std::string& UrlPattern::hostname() const {
  return compiled_->hostname.pattern_string;
}
const std::string& UrlPattern::port() const {
  return compiled_->port.pattern_string;
}
const std::string& UrlPattern::pathname() const {
  return compiled_->pathname.pattern_string;
}
const std::string& UrlPattern::search() const {
  return compiled_->search.pattern_string;
}
const std::string& UrlPattern::hash() const {
  return compiled_->hash.pattern_string;
}

// True when any component's parsed parts include a regexp part.
bool UrlPattern::has_regexp_groups() const {
  const Compiled& c = *compiled_;
  return c.protocol.has_regexp_groups || c.username.has_regexp_groups ||
         c.password.has_regexp_groups || c.hostname.has_regexp_groups || c.port.has_regexp_groups ||
         c.pathname.has_regexp_groups || c.search.has_regexp_groups || c.hash.has_regexp_groups;
}

}  // namespace trellis
