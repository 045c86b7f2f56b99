#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "trellis/error.hpp"

namespace trellis {

// The application's own directories on this desktop, named by its identifier under the XDG base
// directories ($XDG_CONFIG_HOME or ~/.config, $XDG_DATA_HOME or ~/.local/share, $XDG_CACHE_HOME or
// ~/.cache). Nothing is created here.
std::expected<std::filesystem::path, Error> app_config_dir(std::string_view identifier);
std::expected<std::filesystem::path, Error> app_data_dir(std::string_view identifier);
std::expected<std::filesystem::path, Error> app_cache_dir(std::string_view identifier);
// The application's logs: "logs" in its data directory.
std::expected<std::filesystem::path, Error> app_log_dir(std::string_view identifier);

// The user's own base directories, as above without the identifier, and $HOME.
std::expected<std::filesystem::path, Error> user_config_dir();
std::expected<std::filesystem::path, Error> user_data_dir();
std::expected<std::filesystem::path, Error> user_cache_dir();
std::expected<std::filesystem::path, Error> home_dir();

// The process's temporary directory: TMPDIR when it is set, used as it is (even when empty); else
// the per-user temporary directory that the system reports, where it has one (macOS); else "/tmp".
// It is neither tested nor created.
std::string temporary_directory();

// The part of `path` below `directory` when `path` lies strictly below it, compared component by
// component, so that a sibling whose name begins with the directory's is not below it. Both are
// taken as written: resolve ".." and links first.
std::optional<std::filesystem::path> path_below(const std::filesystem::path& path,
                                                const std::filesystem::path& directory);

}  // namespace trellis
