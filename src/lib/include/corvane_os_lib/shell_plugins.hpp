#pragma once

#include <span>

#include "trellis/plugin.hpp"

namespace corvane_os_lib {

using PluginMaker = trellis::Plugin (*)();

// How each of the shell's nine plug-ins is built, in registration order, which is their set-up
// order. Start-up registers each right after building it.
std::span<const PluginMaker> shell_plugins();

}  // namespace corvane_os_lib
