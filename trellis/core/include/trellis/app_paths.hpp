#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "trellis/error.hpp"

namespace trellis {

// The application's own directories on this desktop, named by its identifier under the XDG base
// directories ($XDG_CONFIG_HOME or ~/.config, $XDG_DATA_HOME or ~/.local/share, $XDG_CACHE_HOME or
// ~/.cache). Nothing is created here.
std::expected<std::filesystem::path, Error> app_config_dir(std::string_view identifier);
std::expected<std::filesystem::path, Error> app_data_dir(std::string_view identifier);
std::expected<std::filesystem::path, Error> app_cache_dir(std::string_view identifier);

}  // namespace trellis
