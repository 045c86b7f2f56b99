#include "start_up.hpp"

#include "corvane_os_lib/app_command_handler.hpp"
#include "corvane_os_lib/menu_bar.hpp"
#include "corvane_os_lib/settings_route.hpp"
#include "plugin_audio_session/lib.hpp"
#include "plugin_healthkit/lib.hpp"
#include "plugin_location_visits/lib.hpp"
#include "plugin_photo_proof/lib.hpp"
#include "trellis/areas/areas.hpp"
#include "trellis/fatal.hpp"
#include "trellis/plugins/deep_link.hpp"
#include "trellis/plugins/haptics/haptics.hpp"
#include "trellis/plugins/notification/notification.hpp"
#include "trellis/plugins/opener/opener.hpp"
#include "trellis/plugins/sql/sql.hpp"

namespace corvane_os_lib {

trellis::AppBuilder assemble_builder() {
  namespace published = trellis::plugins;
  trellis::AppBuilder builder;
  trellis::areas::add_all(builder);
  // Each plug-in is registered right after it is built; the list's order is the set-up order.
  builder.plugin(published::sql::Builder().build());
  builder.plugin(published::notification::init());
  builder.plugin(plugin_healthkit::init());
  builder.plugin(plugin_audio_session::init());
  builder.plugin(plugin_location_visits::init());
  builder.plugin(plugin_photo_proof::init());
  builder.plugin(published::haptics::init());
  builder.plugin(published::deep_link::init());
  builder.plugin(published::opener::Builder().open_js_links_on_click(true).build());
  builder.invoke_handler(&handle_app_command);
  builder.setup(&setup_app);
  builder.on_menu_event(&handle_menu_event);
  return builder;
}

void run_application(trellis::AppBuilder builder, const trellis::RuntimeFactory& make_runtime,
                     trellis::ApplicationContext context) {
  const trellis::Error failure = std::move(builder).run(make_runtime, std::move(context));
  trellis::exit_with_failure("error while running Corvane OS: " + failure.debug());
}

}  // namespace corvane_os_lib
