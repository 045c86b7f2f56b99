#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plugin_healthkit/error.hpp"
#include "plugin_healthkit/models.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_table.hpp"
#include "trellis/json.hpp"

namespace plugin_healthkit::commands {

using trellis::AppHandle;
using trellis::Json;

AvailabilityResponse is_available(const AppHandle& app);
AuthorizationResponse request_authorization(const AppHandle& app);
std::expected<Json, Error> daily_summaries(const AppHandle& app, std::optional<std::uint32_t> days);
std::expected<Json, Error> heartbeat_series(const AppHandle& app,
                                            std::optional<std::uint32_t> days);
std::expected<Json, Error> set_background_sync(const AppHandle& app, std::string token,
                                               std::string url);
std::expected<Json, Error> clear_background_sync(const AppHandle& app);
std::expected<Json, Error> period_history(const AppHandle& app, std::string start, std::string end);
std::expected<Json, Error> save_mindful_session(const AppHandle& app, std::string start,
                                                std::string end);
std::expected<Json, Error> health_records_available(const AppHandle& app);
std::expected<Json, Error> request_health_records_authorization(const AppHandle& app);
std::expected<Json, Error> clinical_records(const AppHandle& app,
                                            std::optional<std::vector<std::string>> types,
                                            std::optional<std::string> since);
std::expected<Json, Error> start_dictation(const AppHandle& app);
std::expected<Json, Error> stop_dictation(const AppHandle& app);

// The plug-in's command table, each command run on a task.
std::span<const trellis::CommandEntry> table();

}  // namespace plugin_healthkit::commands
