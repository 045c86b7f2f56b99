#pragma once

#include <string_view>

#include "trellis/plugin.hpp"

namespace trellis::plugins::haptics {

inline constexpr std::string_view plugin_name = "haptics";

// Haptic feedback. A desktop has no haptic engine, so each command reads its arguments and answers
// null at once, having done nothing:
//
//   vibrate               {duration}  milliseconds, an unsigned 32-bit integer
//   impact_feedback       {style}     "light", "medium", "heavy", "soft" or "rigid"
//   notification_feedback {type}      "success", "warning" or "error"
//   selection_feedback    {}
Plugin init();

}  // namespace trellis::plugins::haptics
