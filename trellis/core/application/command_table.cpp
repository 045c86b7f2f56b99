#include "trellis/command_table.hpp"

#include <algorithm>

namespace trellis {

bool handle_from_table(std::string_view plugin, std::span<const CommandEntry> table,
                       Invocation& invocation) {
  const auto entry =
      std::ranges::find(table, std::string_view(invocation.command), &CommandEntry::name);
  if (entry == table.end()) return false;
  spawn_command_task(plugin, invocation, entry->run);
  return true;
}

}  // namespace trellis
