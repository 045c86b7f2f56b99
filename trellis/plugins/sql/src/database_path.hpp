#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "trellis/command_error.hpp"

namespace trellis::plugins::sql {

// The file that a connection string names: "sqlite:" + a plain file name inside the configuration
// directory of the application `identifier`, which is created when missing. A name that could
// reach outside that directory is refused before anything is touched.
std::expected<std::filesystem::path, CommandError> database_path(std::string_view connection_string,
                                                                 std::string_view identifier);

}  // namespace trellis::plugins::sql
