#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trellis::detail {

// The URL standard's "domain to ASCII" with beStrict false: UTS #46 processing (non-transitional,
// CheckBidi and CheckJoiners on; CheckHyphens, STD3 rules and DNS lengths off). `domain` is the
// percent-decoded host as UTF-8. Returns the lower-case ASCII form, or nullopt on failure (invalid
// UTF-8, a disallowed code point, a bad punycode label, an empty result).
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace trellis::detail
