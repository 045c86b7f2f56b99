#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "plugin_photo_proof/error.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_table.hpp"
#include "trellis/json.hpp"

namespace plugin_photo_proof::commands {

using trellis::AppHandle;
using trellis::Json;

std::expected<Json, Error> status(const AppHandle& app);
std::expected<Json, Error> capture(const AppHandle& app, std::optional<std::uint32_t> max_dimension,
                                   std::optional<double> quality);
std::expected<Json, Error> attest(const AppHandle& app, std::string challenge);
std::expected<Json, Error> confirm_attested(const AppHandle& app, std::string key_id);
std::expected<Json, Error> assert_photo(const AppHandle& app, std::string capture_id,
                                        std::string challenge);
std::expected<Json, Error> reset_key(const AppHandle& app);
std::expected<Json, Error> discard(const AppHandle& app, std::optional<std::string> capture_id);
// The plug-in's own command: it opens nothing and does not reach the shell's settings route.
std::expected<Json, Error> open_settings(const AppHandle& app);

// The plug-in's command table, each command run on a task.
std::span<const trellis::CommandEntry> table();

}  // namespace plugin_photo_proof::commands
