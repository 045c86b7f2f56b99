#pragma once

#include <span>

#include "trellis/command_table.hpp"

namespace trellis::plugins::opener::commands {

// The plug-in's commands: open_url, open_path, reveal_item_in_dir.
std::span<const CommandEntry> table();

}  // namespace trellis::plugins::opener::commands
