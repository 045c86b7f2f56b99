#pragma once

#include <string_view>

#include "trellis/plugin.hpp"

// Haptic feedback; desktops have none to give.
namespace trellis::plugins::haptics {

inline constexpr std::string_view plugin_name = "haptics";

Plugin init();

}  // namespace trellis::plugins::haptics
