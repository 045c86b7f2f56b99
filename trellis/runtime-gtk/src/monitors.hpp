#pragma once

#include <optional>
#include <vector>

#include "trellis/runtime.hpp"

namespace trellis::gtk {

// The displays of the default display, and where its pointer is, in physical pixels; none before
// a display is open.
std::vector<Monitor> desktop_monitors();
std::optional<PhysicalPosition> pointer_position();

}  // namespace trellis::gtk
