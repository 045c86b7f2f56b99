/*
 * Registers the plug-in under location-visits with its command table and desktop setup, and
 * fetches the LocationVisits handle from application state.
 */
#include "plugin_location_visits/lib.hpp"

#include "plugin_location_visits/commands.hpp"
#include "trellis/command_table.hpp"

namespace plugin_location_visits {

trellis::Plugin init() {
  return trellis::plugin_with_handle<&desktop::init>(plugin_name, commands::table());
}

const LocationVisits& LocationVisitsExt::location_visits() const {
  return app.state<LocationVisits>();
}

}  // namespace plugin_location_visits
