#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trellis::detail {

bool is_forbidden_host_code_point(unsigned char c);
bool is_forbidden_domain_code_point(unsigned char c);

// The host parser; returns the serialized host ("[...]" for IPv6, dotted decimal for IPv4, the
// ASCII form of a domain), or nullopt on failure.
std::optional<std::string> parse_host(std::string_view input, bool is_opaque);

// Parses the text between the brackets of an IPv6 host; returns its compressed serialization
// without brackets.
std::optional<std::string> parse_ipv6(std::string_view input);

}  // namespace trellis::detail
