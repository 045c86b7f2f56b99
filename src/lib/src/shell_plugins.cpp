/*
 * Lists the plugins the shell registers, as functions that each build one plugin. Two are lambdas
 * that configure a builder: SQL with its defaults, and an opener that opens links on click.
 * shell_plugins returns a span over the static array, so assemble_builder always registers them in
 * this fixed order.
 */
#include "corvane_os_lib/shell_plugins.hpp"

#include "plugin_audio_session/lib.hpp"
#include "plugin_healthkit/lib.hpp"
#include "plugin_location_visits/lib.hpp"
#include "plugin_photo_proof/lib.hpp"
#include "trellis/plugins/deep_link.hpp"
#include "trellis/plugins/haptics/haptics.hpp"
#include "trellis/plugins/notification/notification.hpp"
#include "trellis/plugins/opener/opener.hpp"
#include "trellis/plugins/sql/sql.hpp"

namespace corvane_os_lib {
namespace {

namespace published = trellis::plugins;

constexpr PluginMaker makers[] = {
    [] { return published::sql::Builder().build(); },
    &published::notification::init,
    &plugin_healthkit::init,
    &plugin_audio_session::init,
    &plugin_location_visits::init,
    &plugin_photo_proof::init,
    &published::haptics::init,
    &published::deep_link::init,
    [] { return published::opener::Builder().open_js_links_on_click(true).build(); },
};

}  // namespace

std::span<const PluginMaker> shell_plugins() {
  return makers;
}

}  // namespace corvane_os_lib
