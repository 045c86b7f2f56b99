/*
 * Answers commands not yet implemented, and dispatches a command by name from a plug-in's static
 * table to a command task.
 */
#include "trellis/command_table.hpp"

#include <algorithm>

namespace trellis {

InvokeResponse not_available_yet(const AppHandle&, const CommandArgs& args) {
  std::string text(args.plugin());
  text.append(".").append(args.command()).append(" is not available yet");
  return InvokeResponse::reject_text(text);
}

bool handle_from_table(std::string_view plugin, std::span<const CommandEntry> table,
                       Invocation& invocation) {
  const auto entry = std::ranges::find(table, std::string_view(invocation.command), &CommandEntry::name);
  // False tells the caller no entry matched; with duplicate names the first entry wins.
  if (entry == table.end()) return false;
  spawn_command_task(plugin, invocation, entry->run);
  return true;
}

}  // namespace trellis
