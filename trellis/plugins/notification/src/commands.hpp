#pragma once

#include <span>

#include "trellis/command_table.hpp"

namespace trellis::plugins::notification {

// The plug-in's commands.
std::span<const CommandEntry> command_table();

}  // namespace trellis::plugins::notification
