/*
 * Turns each healthkit command into a call on the plug-in's Healthkit handle. The command table
 * pairs every command name with with_arguments, which reads the listed arguments from the call and
 * hands them to one of the wrapper functions here. The wrappers reach the handle through
 * healthkit(app), pack paired strings or the clinical filters into the matching request record,
 * and return the handle's answer unchanged. Every entry runs on a task, and table() exposes the
 * list.
 */
#include "plugin_healthkit/commands.hpp"

#include "plugin_healthkit/lib.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_table.hpp"

namespace plugin_healthkit::commands {

// Returns the response record itself rather than an expected, so this command has no error of its
// own to report.
AvailabilityResponse is_available(const AppHandle& app) {
  return healthkit(app).is_available();
}

AuthorizationResponse request_authorization(const AppHandle& app) {
  return healthkit(app).request_authorization();
}

// An absent or null days argument arrives here as nullopt; any u32, 0 included, is passed on as
// given.
std::expected<Json, Error> daily_summaries(const AppHandle& app,
                                           std::optional<std::uint32_t> days) {
  return healthkit(app).daily_summaries(days);
}

std::expected<Json, Error> heartbeat_series(const AppHandle& app,
                                            std::optional<std::uint32_t> days) {
  return healthkit(app).heartbeat_series(days);
}

// Arguments are moved into the request in token, url order, which is the record's field order.
std::expected<Json, Error> set_background_sync(const AppHandle& app, std::string token,
                                               std::string url) {
  return healthkit(app).set_background_sync(
      BackgroundSyncRequest{std::move(token), std::move(url)});
}

std::expected<Json, Error> clear_background_sync(const AppHandle& app) {
  return healthkit(app).clear_background_sync();
}

// start and end are passed on as read; no date format is checked, so an empty string or free text
// reaches the handle.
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

// An empty types list or an empty since string stays present here and is kept apart from an absent
// one.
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

using trellis::optional_string;
using trellis::optional_strings;
using trellis::optional_u32;
using trellis::required_string;
using trellis::with_arguments;

using enum trellis::Runs;

// The readers in each entry run in the listed order, so when several arguments are faulty, only
// the first one is named in the failure.
constexpr trellis::CommandEntry command_table[] = {
    {"is_available", on_a_task, with_arguments<&is_available>},
    {"request_authorization", on_a_task, with_arguments<&request_authorization>},
    {"daily_summaries", on_a_task, with_arguments<&daily_summaries, optional_u32<"days">>},
    {"heartbeat_series", on_a_task, with_arguments<&heartbeat_series, optional_u32<"days">>},
    {"set_background_sync", on_a_task,
     with_arguments<&set_background_sync, required_string<"token">, required_string<"url">>},
    {"clear_background_sync", on_a_task, with_arguments<&clear_background_sync>},
    {"period_history", on_a_task,
     with_arguments<&period_history, required_string<"start">, required_string<"end">>},
    {"save_mindful_session", on_a_task,
     with_arguments<&save_mindful_session, required_string<"start">, required_string<"end">>},
    {"health_records_available", on_a_task, with_arguments<&health_records_available>},
    {"request_health_records_authorization", on_a_task,
     with_arguments<&request_health_records_authorization>},
    {"clinical_records", on_a_task,
     with_arguments<&clinical_records, optional_strings<"types">, optional_string<"since">>},
    {"start_dictation", on_a_task, with_arguments<&start_dictation>},
    {"stop_dictation", on_a_task, with_arguments<&stop_dictation>},
};

}  // namespace

// The span points into the constexpr array above, which lives for the whole program.
std::span<const trellis::CommandEntry> table() {
  return command_table;
}

}  // namespace plugin_healthkit::commands
