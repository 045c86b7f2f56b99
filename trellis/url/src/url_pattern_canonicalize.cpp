/*
 * Canonicalizes single URL components by running the URL parser on them, and fills an init from
 * its base URL. Most canonicalizers build a placeholder record, start parse_url_with_override at
 * that component's state, and read the field back. Protocol is instead checked by parsing a whole
 * URL built around it. process_init first copies the fields the init leaves out from the base URL,
 * then applies the init's own values, canonicalized only in url mode.
 */
#include "url_pattern_canonicalize.hpp"

#include "percent_encoding.hpp"
#include "trellis/url/url_record.hpp"
#include "url_host.hpp"
#include "url_pattern_parser.hpp"

namespace trellis::detail {

namespace {

// Gives single-component parses a scheme and host to attach to, so the parser has a complete
// record to update.
UrlRecord dummy_url() {
  UrlRecord url;
  url.scheme = "fake";
  url.host = "dummy.test";
  return url;
}

// In pattern mode, base URL text is escaped so that characters like "*" or ":" in it match
// literally instead of being read as pattern syntax.
std::string process_base_url_string(std::string_view input, InitType type) {
  if (type != InitType::pattern) return std::string(input);
  return escape_pattern_string(input);
}

// In pattern mode, "\/" (an escaped slash) and "{/" (a group opening with a slash) also count as
// absolute, since each begins the path with "/".
bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::url) return false;
  if (input.size() < 2) return false;
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// Pattern values pass through unchanged. In url mode, an empty or special protocol selects the
// hierarchical path canonicalizer and any other selects the opaque one.
Outcome<std::string> process_pathname(std::string_view value, std::string_view protocol,
                                      InitType type) {
  if (type == InitType::pattern) return std::string(value);
  if (protocol.empty() || is_special_scheme(protocol)) return canonicalize_pathname(value);
  return canonicalize_opaque_pathname(value);
}

}  // namespace

Outcome<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  // The parser lowercases the scheme, so "HTTPS" yields "https". Text the parser cannot read as a
  // scheme makes the whole URL fail.
  auto url = parse_url(std::string(value) + "://dummy.test");
  if (!url) return fail("invalid protocol '" + std::string(value) + "'");
  return url->scheme;
}

Outcome<std::string> canonicalize_username(std::string_view value) {
  return percent_encode(value, PercentEncodeSet::userinfo);
}

Outcome<std::string> canonicalize_password(std::string_view value) {
  return percent_encode(value, PercentEncodeSet::userinfo);
}

Outcome<std::string> canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  // Brackets are allowed only around a whole IPv6 address; every other forbidden character
  // (including tab and newline, which the URL parser would silently drop) makes it invalid.
  if (value.front() == '[') {
    auto host = parse_host(value, false);
    if (!host) return fail("invalid hostname '" + std::string(value) + "'");
    return *host;
  }
  // Forbidden characters are checked before parse_host, because the parser would otherwise drop
  // tab and newline instead of rejecting them.
  for (char c : value) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return fail("invalid hostname '" + std::string(value) + "'");
    }
  }
  auto host = parse_host(value, false);
  if (!host) return fail("invalid hostname '" + std::string(value) + "'");
  return *host;
}

// Only a character filter applies: hex digits, brackets and colons are accepted and uppercase is
// lowered, so "[::ABCD]" becomes "[::abcd]".
Outcome<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  for (char c : value) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != '[' && c != ']' && c != ':') {
      return fail("invalid IPv6 hostname '" + std::string(value) + "'");
    }
    result += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return result;
}

Outcome<std::string> canonicalize_port(std::string_view value,
                                       std::optional<std::string_view> protocol) {
  // Digits only are accepted. The parser then normalizes the value, e.g. "0080" becomes "80", and
  // it drops a value equal to the given protocol's default port, which leaves "". Without a
  // protocol the placeholder scheme is used.
  if (value.empty()) return std::string();
  for (char c : value) {
    if (c < '0' || c > '9') return fail("invalid port '" + std::string(value) + "'");
  }
  UrlRecord url = dummy_url();
  if (protocol) url.scheme = std::string(*protocol);
  if (!parse_url_with_override(value, url, UrlState::port)) {
    return fail("invalid port '" + std::string(value) + "'");
  }
  return url.port ? std::to_string(*url.port) : std::string();
}

Outcome<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // A relative value is prefixed with "/-" so the parser treats it as a path. The "-" is joined to
  // the first segment, so a leading "." or ".." is not removed as a dot segment. The two added
  // characters are erased afterwards: "../a" becomes "/-../a" and comes back as "../a".
  bool leading_slash = value[0] == '/';
  std::string modified = leading_slash ? std::string() : std::string("/-");
  modified += value;
  UrlRecord url = dummy_url();
  if (!parse_url_with_override(modified, url, UrlState::path_start)) {
    return fail("invalid pathname '" + std::string(value) + "'");
  }
  std::string result = serialize_path(url);
  if (!leading_slash) result.erase(0, 2);
  return result;
}

Outcome<std::string> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // Marking the record opaque makes the parser keep "/" as ordinary text and apply opaque-path
  // encoding.
  UrlRecord url;
  url.scheme = "fake";
  url.has_opaque_path = true;
  if (!parse_url_with_override(value, url, UrlState::opaque_path)) {
    return fail("invalid pathname '" + std::string(value) + "'");
  }
  return serialize_path(url);
}

Outcome<std::string> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  UrlRecord url = dummy_url();
  // The query is set to empty first so the query state has a field to append to. canonicalize_hash
  // does the same with the fragment.
  url.query = "";
  if (!parse_url_with_override(value, url, UrlState::query)) {
    return fail("invalid search '" + std::string(value) + "'");
  }
  return url.query.value_or("");
}

Outcome<std::string> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  UrlRecord url = dummy_url();
  url.fragment = "";
  if (!parse_url_with_override(value, url, UrlState::fragment)) {
    return fail("invalid hash '" + std::string(value) + "'");
  }
  return url.fragment.value_or("");
}

Outcome<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type) {
  UrlPatternInit result;
  // In url mode every component starts as "", so the result is complete even without a base. In
  // pattern mode, absent fields stay absent and later become "*".
  if (type == InitType::url) {
    result.protocol = result.username = result.password = result.hostname = result.port =
        result.pathname = result.search = result.hash = "";
  }
  std::optional<UrlRecord> base;
  // Each field is inherited from the base only when the init names none of the more significant
  // ones before it. For example, an init that names only a pathname inherits protocol, hostname
  // and port, but not search or hash. Username and password are inherited only in url mode.
  if (init.base_url) {
    base = parse_url(*init.base_url);
    if (!base) return fail("invalid base URL '" + *init.base_url + "'");
    if (!init.protocol) result.protocol = process_base_url_string(base->scheme, type);
    if (type != InitType::pattern && !init.protocol && !init.hostname && !init.port &&
        !init.username) {
      result.username = process_base_url_string(base->username, type);
    }
    if (type != InitType::pattern && !init.protocol && !init.hostname && !init.port &&
        !init.username && !init.password) {
      result.password = process_base_url_string(base->password, type);
    }
    if (!init.protocol && !init.hostname) {
      result.hostname = process_base_url_string(base->host.value_or(""), type);
    }
    if (!init.protocol && !init.hostname && !init.port) {
      // The port is copied as decimal digits and never escaped.
      result.port = base->port ? std::to_string(*base->port) : std::string();
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname) {
      result.pathname = process_base_url_string(serialize_path(*base), type);
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search) {
      result.search = process_base_url_string(base->query.value_or(""), type);
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search &&
        !init.hash) {
      result.hash = process_base_url_string(base->fragment.value_or(""), type);
    }
  }

  // Stores a successful value in the target or passes its error up, so the first failing component
  // ends processing.
  auto apply = [&](std::optional<std::string>& target,
                   Outcome<std::string> value) -> Outcome<void> {
    if (!value) return std::unexpected(std::move(value.error()));
    target = std::move(*value);
    return {};
  };
  // Pattern text is kept raw here because compile_component canonicalizes only the fixed text of
  // each pattern part.
  auto keep_or = [&](std::string_view value, auto canonicalize) -> Outcome<std::string> {
    if (type == InitType::pattern) return std::string(value);
    return canonicalize(value);
  };

  if (init.protocol) {
    std::string_view stripped = *init.protocol;
    // A trailing colon is accepted and removed, so "https:" becomes "https".
    if (stripped.ends_with(':')) stripped.remove_suffix(1);
    if (auto r = apply(result.protocol, keep_or(stripped, canonicalize_protocol)); !r) {
      return std::unexpected(r.error());
    }
  }
  if (init.username) {
    if (auto r = apply(result.username, keep_or(*init.username, canonicalize_username)); !r) {
      return std::unexpected(r.error());
    }
  }
  if (init.password) {
    if (auto r = apply(result.password, keep_or(*init.password, canonicalize_password)); !r) {
      return std::unexpected(r.error());
    }
  }
  if (init.hostname) {
    if (auto r = apply(result.hostname, keep_or(*init.hostname, canonicalize_hostname)); !r) {
      return std::unexpected(r.error());
    }
  }
  if (init.port) {
    // The protocol lets URL-mode canonicalization drop a default port, e.g. "https" with "443"
    // gives "".
    std::string_view protocol = result.protocol ? std::string_view(*result.protocol) : "";
    auto port =
        keep_or(*init.port, [&](std::string_view v) { return canonicalize_port(v, protocol); });
    if (auto r = apply(result.port, std::move(port)); !r) return std::unexpected(r.error());
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // A relative pathname is joined to the base path's directory. For example, base "/a/b" with
    // "c" gives "/a/c". If the base path has no "/", the pathname is left as is.
    if (base && !base->has_opaque_path && !is_absolute_pathname(pathname, type)) {
      std::string base_path = process_base_url_string(serialize_path(*base), type);
      auto slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    std::string_view protocol = result.protocol ? std::string_view(*result.protocol) : "";
    if (auto r = apply(result.pathname, process_pathname(pathname, protocol, type)); !r) {
      return std::unexpected(r.error());
    }
  }
  if (init.search) {
    std::string_view stripped = *init.search;
    // A leading "?" is removed, and the hash below drops a leading "#" the same way.
    if (stripped.starts_with('?')) stripped.remove_prefix(1);
    if (auto r = apply(result.search, keep_or(stripped, canonicalize_search)); !r) {
      return std::unexpected(r.error());
    }
  }
  if (init.hash) {
    std::string_view stripped = *init.hash;
    if (stripped.starts_with('#')) stripped.remove_prefix(1);
    if (auto r = apply(result.hash, keep_or(stripped, canonicalize_hash)); !r) {
      return std::unexpected(r.error());
    }
  }
  return result;
}

}  // namespace trellis::detail
