/*
 * Gives the desktop build of the Healthkit handle, which has no health data: every method ignores
 * its arguments and returns a fixed answer reporting nothing available, granted, saved or started,
 * with empty lists where a query would return data. None of them returns an error, so on this
 * build a command can fail only while its arguments are read.
 */
#include "plugin_healthkit/desktop.hpp"

namespace plugin_healthkit {

using trellis::Json;

AvailabilityResponse Healthkit::is_available() const {
  return {.available = false};
}

AuthorizationResponse Healthkit::request_authorization() const {
  return {.granted = false};
}

std::expected<Json, Error> Healthkit::daily_summaries(std::optional<std::uint32_t>) const {
  return Json::object({{"days", Json::array()}});
}

std::expected<Json, Error> Healthkit::heartbeat_series(std::optional<std::uint32_t>) const {
  return Json::object({{"series", Json::array()}});
}

std::expected<Json, Error> Healthkit::set_background_sync(BackgroundSyncRequest) const {
  return Json::object({{"enabled", false}});
}

std::expected<Json, Error> Healthkit::clear_background_sync() const {
  return Json::object({{"enabled", false}});
}

std::expected<Json, Error> Healthkit::period_history(PeriodHistoryRequest) const {
  return Json::object({{"samples", Json::array()}});
}

std::expected<Json, Error> Healthkit::save_mindful_session(MindfulSessionRequest) const {
  // The mindful-session and dictation answers give unavailable as the reason, while the
  // health-records answers give no_health_data.
  return Json::object({{"saved", false}, {"reason", "unavailable"}});
}

std::expected<Json, Error> Healthkit::health_records_available() const {
  return Json::object({{"available", false}, {"reason", "no_health_data"}});
}

std::expected<Json, Error> Healthkit::request_health_records_authorization() const {
  return Json::object({{"granted", false}, {"reason", "no_health_data"}});
}

std::expected<Json, Error> Healthkit::clinical_records(ClinicalRecordsRequest) const {
  return Json::object(
      {{"status", "unavailable"}, {"records", Json::array()}, {"reason", "no_health_data"}});
}

std::expected<Json, Error> Healthkit::start_dictation() const {
  return Json::object({{"started", false}, {"error", "unavailable"}});
}

std::expected<Json, Error> Healthkit::stop_dictation() const {
  return Json::object({{"transcript", ""}});
}

// Setup ignores the PluginApi and always succeeds with a handle built from the app.
std::expected<Healthkit, Error> desktop::init(const trellis::AppHandle& app, trellis::PluginApi) {
  return Healthkit(app);
}

}  // namespace plugin_healthkit
