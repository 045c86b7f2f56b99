#pragma once

#include <span>

#include "trellis/command_table.hpp"

namespace trellis::plugins::sql {

// The plug-in's commands: load, execute, select, close.
std::span<const CommandEntry> command_table();

}  // namespace trellis::plugins::sql
