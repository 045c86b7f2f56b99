#include "corvane_os_lib/run.hpp"

#include <cstdlib>

#include "platform_runtime.hpp"
#include "plugin_audio_session/lib.hpp"
#include "stand_in_context.hpp"
#include "trellis/app.hpp"
#include "trellis/fatal.hpp"
#include "trellis/plugins/deep_link.hpp"
#include "trellis/plugins/haptics.hpp"
#include "trellis/plugins/notification.hpp"
#include "trellis/plugins/opener.hpp"
#include "trellis/plugins/sql.hpp"

namespace corvane_os_lib {

void RunOperation::operator()() const {
  namespace published = trellis::plugins;
  trellis::AppBuilder builder;
  // Each plug-in is registered right after it is built; the list's order is the set-up order.
  builder.plugin(published::sql::Builder().build());
  builder.plugin(published::notification::init());
  // builder.plugin(plugin_healthkit::init());
  builder.plugin(plugin_audio_session::init());
  // builder.plugin(plugin_location_visits::init());
  // builder.plugin(plugin_photo_proof::init());
  builder.plugin(published::haptics::init());
  builder.plugin(published::deep_link::init());
  builder.plugin(published::opener::Builder().open_js_links_on_click(true).build());

  trellis::ApplicationContext context = build_context_on_thread();
  auto ran = std::move(builder).run(&make_platform_runtime, std::move(context));
  if (!ran) trellis::exit_with_failure("error while running Corvane OS: " + ran.error().debug());
  std::exit(0);
}

}  // namespace corvane_os_lib
