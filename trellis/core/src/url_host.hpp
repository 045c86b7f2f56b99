#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trellis::detail {

bool is_forbidden_host_code_point(unsigned char c);
bool is_forbidden_domain_code_point(unsigned char c);

// The host parser; returns the serialized host ("[...]" for IPv6, dotted decimal for IPv4), or
// nullopt on failure. Domains that need IDNA (any non-ASCII character after percent-decoding)
// are refused: mapping them is left out of this parser.
std::optional<std::string> parse_host(std::string_view input, bool is_opaque);

// Parses the text between the brackets of an IPv6 host; returns its compressed serialization
// without brackets.
std::optional<std::string> parse_ipv6(std::string_view input);

}  // namespace trellis::detail
