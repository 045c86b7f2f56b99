#include "plugin_healthkit/commands.hpp"

#include "plugin_healthkit/lib.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_table.hpp"

namespace plugin_healthkit::commands {

AvailabilityResponse is_available(const AppHandle& app) {
  return healthkit(app).is_available();
}

AuthorizationResponse request_authorization(const AppHandle& app) {
  return healthkit(app).request_authorization();
}

std::expected<Json, Error> daily_summaries(const AppHandle& app,
                                           std::optional<std::uint32_t> days) {
  return healthkit(app).daily_summaries(days);
}

std::expected<Json, Error> heartbeat_series(const AppHandle& app,
                                            std::optional<std::uint32_t> days) {
  return healthkit(app).heartbeat_series(days);
}

std::expected<Json, Error> set_background_sync(const AppHandle& app, std::string token,
                                               std::string url) {
  return healthkit(app).set_background_sync(
      BackgroundSyncRequest{std::move(token), std::move(url)});
}

std::expected<Json, Error> clear_background_sync(const AppHandle& app) {
  return healthkit(app).clear_background_sync();
}

std::expected<Json, Error> period_history(const AppHandle& app, std::string start,
                                          std::string end) {
  return healthkit(app).period_history(PeriodHistoryRequest{std::move(start), std::move(end)});
}

std::expected<Json, Error> save_mindful_session(const AppHandle& app, std::string start,
                                                std::string end) {
  return healthkit(app).save_mindful_session(
      MindfulSessionRequest{std::move(start), std::move(end)});
}

std::expected<Json, Error> health_records_available(const AppHandle& app) {
  return healthkit(app).health_records_available();
}

std::expected<Json, Error> request_health_records_authorization(const AppHandle& app) {
  return healthkit(app).request_health_records_authorization();
}

std::expected<Json, Error> clinical_records(const AppHandle& app,
                                            std::optional<std::vector<std::string>> types,
                                            std::optional<std::string> since) {
  return healthkit(app).clinical_records(
      ClinicalRecordsRequest{std::move(types), std::move(since)});
}

std::expected<Json, Error> start_dictation(const AppHandle& app) {
  return healthkit(app).start_dictation();
}

std::expected<Json, Error> stop_dictation(const AppHandle& app) {
  return healthkit(app).stop_dictation();
}

namespace {

using trellis::command_body;
using trellis::optional_string;
using trellis::optional_strings;
using trellis::optional_u32;
using trellis::required_string;
using trellis::with_arguments;
using trellis::without_arguments;

constexpr trellis::CommandEntry command_table[] = {
    {"is_available", command_body<&without_arguments<&is_available>>},
    {"request_authorization", command_body<&without_arguments<&request_authorization>>},
    {"daily_summaries", with_arguments<&daily_summaries, optional_u32<"days">>},
    {"heartbeat_series", with_arguments<&heartbeat_series, optional_u32<"days">>},
    {"set_background_sync",
     with_arguments<&set_background_sync, required_string<"token">, required_string<"url">>},
    {"clear_background_sync", command_body<&without_arguments<&clear_background_sync>>},
    {"period_history",
     with_arguments<&period_history, required_string<"start">, required_string<"end">>},
    {"save_mindful_session",
     with_arguments<&save_mindful_session, required_string<"start">, required_string<"end">>},
    {"health_records_available", command_body<&without_arguments<&health_records_available>>},
    {"request_health_records_authorization",
     command_body<&without_arguments<&request_health_records_authorization>>},
    {"clinical_records",
     with_arguments<&clinical_records, optional_strings<"types">, optional_string<"since">>},
    {"start_dictation", command_body<&without_arguments<&start_dictation>>},
    {"stop_dictation", command_body<&without_arguments<&stop_dictation>>},
};

}  // namespace

bool handle(trellis::Invocation& invocation) {
  return trellis::handle_from_table(plugin_name, command_table, invocation);
}

}  // namespace plugin_healthkit::commands
