/*
 * Wires the shell into the framework's application builder and runs it. assemble_builder adds
 * every area, then each shell plugin in list order, then the command handler, the setup hook that
 * installs the menu, and the menu-event handler. run_application runs the builder; when run
 * returns an error, the process exits with that error's debug text.
 */
#include "start_up.hpp"

#include "corvane_os_lib/app_command_handler.hpp"
#include "corvane_os_lib/menu_bar.hpp"
#include "corvane_os_lib/settings_route.hpp"
#include "corvane_os_lib/shell_plugins.hpp"
#include "trellis/areas/areas.hpp"
#include "trellis/fatal.hpp"

namespace corvane_os_lib {

trellis::AppBuilder assemble_builder() {
  trellis::AppBuilder builder;
  trellis::areas::add_all(builder);
  for (const PluginMaker make : shell_plugins()) builder.plugin(make());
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
