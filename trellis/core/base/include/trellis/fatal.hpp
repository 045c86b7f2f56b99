#pragma once

#include <string_view>

namespace trellis {

// Writes the report to standard error and ends the process with exit status 101.
[[noreturn]] void exit_with_failure(std::string_view report);

}  // namespace trellis
