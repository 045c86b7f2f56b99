/*
 * Builds the SQL plugin over its command table, and at setup places one Connections registry in
 * the app's managed state for the commands to share.
 */
#include "trellis/plugins/sql/sql.hpp"

#include "commands.hpp"
#include "connections.hpp"

namespace trellis::plugins::sql {
namespace {

std::expected<void, Error> store_connections(const AppHandle& app, PluginApi) {
  app.manage(Connections());
  return {};
}

}  // namespace

Plugin Builder::build() const {
  return build_or_exit(
      std::move(plugin_over_table(plugin_name, command_table()).setup(&store_connections)));
}

}  // namespace trellis::plugins::sql
