/*
 * Builds the plug-in from the command table and, at setup, stores one NotificationCenter named
 * after the app's product name for the commands to share.
 */
#include "trellis/plugins/notification/notification.hpp"

#include "commands.hpp"
#include "notification_center.hpp"
#include "trellis/config.hpp"

namespace trellis::plugins::notification {
namespace {

std::expected<void, Error> store_center(const AppHandle& app, PluginApi) {
  app.manage(NotificationCenter(app.config().product_name));
  return {};
}

}  // namespace

Plugin init() {
  return build_or_exit(
      std::move(plugin_over_table(plugin_name, command_table()).setup(&store_center)));
}

}  // namespace trellis::plugins::notification
