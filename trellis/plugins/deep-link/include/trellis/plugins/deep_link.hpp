#pragma once

#include <string_view>

#include "trellis/plugin.hpp"

// Deep links: the application opened with URLs of its own scheme.
namespace trellis::plugins::deep_link {

inline constexpr std::string_view plugin_name = "deep-link";

// The plug-in with its standard settings entry {"desktop": {"schemes": [...]}}.
Plugin init();

}  // namespace trellis::plugins::deep_link
