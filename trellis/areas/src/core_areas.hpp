#pragma once

#include <string>
#include <string_view>

#include "trellis/plugin.hpp"

namespace trellis::areas {

// The framework's own command areas, addressed as "plugin:" + area name + "|...".
Plugin event_area();
Plugin window_area();
Plugin menu_area();
Plugin app_area();
Plugin path_area();
Plugin image_area();
Plugin resources_area();
Plugin tray_area();
Plugin webview_area();

// The event under which the application area keeps the page's listeners of the run event `event`:
// what emits it reaches them.
std::string app_event_name(std::string_view event);

}  // namespace trellis::areas
