/*
 * Serves a plug-in's commands from a fixed table. handle_from_table finds the entry by command
 * name and either spawns it on a task or runs it at once, replying with the guarded result.
 * plugin_over_table wraps that lookup as the invoke handler of a new plug-in builder.
 */
#include "trellis/command_table.hpp"

#include <algorithm>
#include <string>

namespace trellis {

bool handle_from_table(std::string_view plugin, std::span<const CommandEntry> table,
                       Invocation& invocation) {
  const auto entry =
      std::ranges::find(table, std::string_view(invocation.command), &CommandEntry::name);
  // A false result means the command is unknown, and the caller reports it as not found.
  if (entry == table.end()) return false;
  if (entry->runs == Runs::on_a_task) {
    // The task replies by itself; the call counts as handled at once.
    spawn_command_task(plugin, invocation, entry->run);
    return true;
  }
  const CommandArgs args(plugin, invocation.command, invocation.payload);
  invocation.reply.respond(detail::guarded_answer([&] {
    return entry->run(CommandCall{invocation.webview, args});
  }));
  return true;
}

PluginBuilder plugin_over_table(std::string_view name, std::span<const CommandEntry> table) {
  PluginBuilder builder{std::string(name)};
  builder.invoke_handler(
      [name, table](Invocation& invocation) { return handle_from_table(name, table, invocation); });
  return builder;
}

}  // namespace trellis
