#pragma once

#include <string>

#include "trellis/menu.hpp"

namespace trellis::gtk {

// The accelerator as gtk_accelerator_parse reads it: "CmdOrCtrl+Shift+R" as "<Control><Shift>r".
std::string gtk_accelerator(const Accelerator& accelerator);

}  // namespace trellis::gtk
