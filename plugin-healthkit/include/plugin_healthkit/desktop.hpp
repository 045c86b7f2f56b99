#pragma once

#include <cstdint>
#include <expected>
#include <optional>

#include "plugin_healthkit/error.hpp"
#include "plugin_healthkit/models.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/json.hpp"
#include "trellis/plugin.hpp"

namespace plugin_healthkit {

// The plug-in handle. The desktop has no health store and no dictation: every operation answers
// at once that nothing is available, and the values the page passes are dropped unread.
class Healthkit {
 public:
  explicit Healthkit(trellis::AppHandle app) : app_(std::move(app)) {}

  AvailabilityResponse is_available() const;
  AuthorizationResponse request_authorization() const;
  std::expected<trellis::Json, Error> daily_summaries(std::optional<std::uint32_t> days) const;
  std::expected<trellis::Json, Error> heartbeat_series(std::optional<std::uint32_t> days) const;
  std::expected<trellis::Json, Error> set_background_sync(BackgroundSyncRequest request) const;
  std::expected<trellis::Json, Error> clear_background_sync() const;
  std::expected<trellis::Json, Error> period_history(PeriodHistoryRequest request) const;
  std::expected<trellis::Json, Error> save_mindful_session(MindfulSessionRequest request) const;
  std::expected<trellis::Json, Error> health_records_available() const;
  std::expected<trellis::Json, Error> request_health_records_authorization() const;
  std::expected<trellis::Json, Error> clinical_records(ClinicalRecordsRequest request) const;
  std::expected<trellis::Json, Error> start_dictation() const;
  std::expected<trellis::Json, Error> stop_dictation() const;

 private:
  trellis::AppHandle app_;
};

namespace desktop {
std::expected<Healthkit, Error> init(const trellis::AppHandle& app, trellis::PluginApi api);
}  // namespace desktop

}  // namespace plugin_healthkit
