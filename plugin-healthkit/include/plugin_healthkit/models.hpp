#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace plugin_healthkit {

// Answer records, written straight into the answer's text with their members in field order.
struct AvailabilityResponse {
  bool available = false;
};
struct AuthorizationResponse {
  bool granted = false;
};

std::expected<std::string, std::string> to_json_text(const AvailabilityResponse& response);
std::expected<std::string, std::string> to_json_text(const AuthorizationResponse& response);

// Request records, filled from the command's arguments in field order.
struct PeriodHistoryRequest {
  std::string start;
  std::string end;
};

struct MindfulSessionRequest {
  std::string start;
  std::string end;
};

struct BackgroundSyncRequest {
  std::string token;
  std::string url;
};

struct ClinicalRecordsRequest {
  std::optional<std::vector<std::string>> types;
  std::optional<std::string> since;
};

}  // namespace plugin_healthkit
