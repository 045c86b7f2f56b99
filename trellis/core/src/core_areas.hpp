#pragma once

#include "trellis/plugin.hpp"

namespace trellis::detail {

// The framework's own command areas, addressed as "plugin:event|..." and "plugin:window|...".
Plugin event_area();
Plugin window_area();

}  // namespace trellis::detail
