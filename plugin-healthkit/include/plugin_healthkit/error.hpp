#pragma once

#include "trellis/plugin_error.hpp"

namespace plugin_healthkit {

using Error = trellis::PluginError<struct HealthkitErrorTag>;

}  // namespace plugin_healthkit
