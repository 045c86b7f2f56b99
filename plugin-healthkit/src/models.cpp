#include "plugin_healthkit/models.hpp"

#include <string_view>

namespace plugin_healthkit {
namespace {

// Both answer records hold one boolean; their keys are constants that need no escaping.
std::string boolean_record(std::string_view key, bool value) {
  std::string text = "{\"";
  text.append(key).append("\":").append(value ? "true" : "false").push_back('}');
  return text;
}

}  // namespace

std::expected<std::string, std::string> to_json_text(const AvailabilityResponse& response) {
  return boolean_record("available", response.available);
}

std::expected<std::string, std::string> to_json_text(const AuthorizationResponse& response) {
  return boolean_record("granted", response.granted);
}

}  // namespace plugin_healthkit
