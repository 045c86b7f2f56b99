/*
 * Registers the plug-in by name with its command table and desktop setup, and reads the Healthkit
 * handle back from application state.
 */
#include "plugin_healthkit/lib.hpp"

#include "plugin_healthkit/commands.hpp"
#include "trellis/command_table.hpp"

namespace plugin_healthkit {

trellis::Plugin init() {
  return trellis::plugin_with_handle<&desktop::init>(plugin_name, commands::table());
}

const Healthkit& HealthkitExt::healthkit() const {
  return app.state<Healthkit>();
}

}  // namespace plugin_healthkit
