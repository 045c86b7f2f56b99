#pragma once

#include <span>

#include "trellis/command_table.hpp"

namespace trellis::plugins::deep_link {

// The plug-in's commands: get_current, is_registered, register, unregister.
std::span<const CommandEntry> command_table();

}  // namespace trellis::plugins::deep_link
