#pragma once

#include <string_view>

#include "plugin_healthkit/desktop.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/plugin.hpp"

namespace plugin_healthkit {

inline constexpr std::string_view plugin_name = "healthkit";

// The plug-in for registration: its name, command handler and setup step.
trellis::Plugin init();

// The accessor, offered on the application handle by wrapping it: HealthkitExt{app}.healthkit().
struct HealthkitExt {
  const trellis::AppHandle& app;
  const Healthkit& healthkit() const;
};

inline const Healthkit& healthkit(const trellis::AppHandle& app) {
  return HealthkitExt{app}.healthkit();
}

}  // namespace plugin_healthkit
