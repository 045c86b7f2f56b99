#pragma once

#include "trellis/plugin_error.hpp"

namespace plugin_location_visits {

using Error = trellis::PluginError<struct LocationVisitsErrorTag>;

}  // namespace plugin_location_visits
