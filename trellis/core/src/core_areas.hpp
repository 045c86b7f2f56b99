#pragma once

#include "trellis/plugin.hpp"

namespace trellis::detail {

// The framework's own command areas, addressed as "plugin:" + area name + "|...".
Plugin event_area();
Plugin window_area();
Plugin menu_area();

}  // namespace trellis::detail
