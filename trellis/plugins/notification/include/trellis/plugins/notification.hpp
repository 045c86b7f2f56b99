#pragma once

#include <string_view>

#include "trellis/plugin.hpp"

// Desktop notifications for the page.
namespace trellis::plugins::notification {

inline constexpr std::string_view plugin_name = "notification";

Plugin init();

}  // namespace trellis::plugins::notification
