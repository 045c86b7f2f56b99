#pragma once

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "plugin_location_visits/error.hpp"
#include "plugin_location_visits/models.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_table.hpp"
#include "trellis/json.hpp"

namespace plugin_location_visits::commands {

using trellis::AppHandle;
using trellis::Json;

std::expected<Json, Error> status(const AppHandle& app);
std::expected<Json, Error> request_when_in_use(const AppHandle& app);
std::expected<Json, Error> request_always(const AppHandle& app);
std::expected<Json, Error> current_location(const AppHandle& app);
std::expected<Json, Error> configure(const AppHandle& app, std::string token, std::string url);
std::expected<Json, Error> set_places(const AppHandle& app, std::vector<Place> places);
std::expected<Json, Error> disable(const AppHandle& app);
// The plug-in's own command: it opens nothing and does not reach the shell's settings route.
std::expected<Json, Error> open_settings(const AppHandle& app);

// The plug-in's command table, each command run on a task.
std::span<const trellis::CommandEntry> table();

}  // namespace plugin_location_visits::commands
