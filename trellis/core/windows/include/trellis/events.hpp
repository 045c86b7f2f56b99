#pragma once

#include <string_view>

namespace trellis {

// Event names are made of ASCII letters and digits, '-', '/', ':' and '_', and are not empty.
bool is_valid_event_name(std::string_view name);

inline constexpr std::string_view invalid_event_name_text =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

}  // namespace trellis
