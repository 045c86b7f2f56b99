#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/json.hpp"

namespace trellis::plugins::deep_link {

// The desktop's URL schemes, in lower case, from the settings entry
// {"desktop": {"schemes": [...]}}; null, or an entry without `desktop`, names none. The error
// says what in the entry cannot be read.
std::expected<std::vector<std::string>, std::string> read_schemes(const Json& settings);

// Whether the URL's scheme is one of `schemes` (lower case); schemes compare without regard to
// ASCII case.
bool has_scheme_of(std::string_view url, const std::vector<std::string>& schemes);

}  // namespace trellis::plugins::deep_link
