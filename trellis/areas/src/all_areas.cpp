/*
 * Chains each framework area onto the builder as a core area and returns that same builder, so
 * callers can keep chaining.
 */
#include "core_areas.hpp"
#include "trellis/areas/areas.hpp"

namespace trellis::areas {

AppBuilder& add_all(AppBuilder& builder) {
  return builder.core_area(event_area())
      .core_area(window_area())
      .core_area(menu_area())
      .core_area(app_area())
      .core_area(path_area())
      .core_area(image_area())
      .core_area(resources_area())
      .core_area(tray_area())
      .core_area(webview_area());
}

}  // namespace trellis::areas
