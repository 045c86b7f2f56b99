/*
 * Builds the desktop handle, whose run returns an already completed future, so each command
 * wrapper's get() returns without waiting; setup ignores the PluginApi and cannot fail.
 */
#include "plugin_location_visits/desktop.hpp"

#include "trellis/async_runtime.hpp"

namespace plugin_location_visits {

std::future<std::expected<trellis::Json, Error>> LocationVisits::run(std::string_view,
                                                                     Payload) const {
  return trellis::completed<std::expected<trellis::Json, Error>>(
      trellis::Json::object({{"available", false}}));
}

std::expected<LocationVisits, Error> desktop::init(const trellis::AppHandle& app,
                                                   trellis::PluginApi) {
  return LocationVisits(app);
}

}  // namespace plugin_location_visits
