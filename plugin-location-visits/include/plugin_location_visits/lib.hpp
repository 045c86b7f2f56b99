#pragma once

#include <string_view>

#include "plugin_location_visits/desktop.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/plugin.hpp"

namespace plugin_location_visits {

inline constexpr std::string_view plugin_name = "location-visits";

// The plug-in for registration: its name, command handler and setup step.
trellis::Plugin init();

// The accessor, offered on the application handle by wrapping it:
// LocationVisitsExt{app}.location_visits().
struct LocationVisitsExt {
  const trellis::AppHandle& app;
  const LocationVisits& location_visits() const;
};

inline const LocationVisits& location_visits(const trellis::AppHandle& app) {
  return LocationVisitsExt{app}.location_visits();
}

}  // namespace plugin_location_visits
