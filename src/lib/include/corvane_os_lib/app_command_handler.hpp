#pragma once

#include <string_view>

#include "trellis/invocation.hpp"

namespace corvane_os_lib {

inline constexpr std::string_view save_and_open_ics_command = "save_and_open_ics";

// The application's command handler. Runs its one command synchronously and answers the page
// before returning true; any other name is left to the framework (false).
bool handle_app_command(trellis::Invocation& invocation);

}  // namespace corvane_os_lib
