#include "trellis/url/url_pattern_error.hpp"

#include <string_view>

#include <nlohmann/json.hpp>

namespace trellis {
namespace {

// Between double quotes, escaped as a JSON string, a byte that is not UTF-8 written as U+FFFD: the
// quoting of the framework's diagnostic forms.
std::string json_quoted(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string UrlPatternError::text() const {
  return "invalid URL pattern " + json_quoted(pattern_) + ": " + reason_;
}

std::string UrlPatternError::debug() const {
  return "UrlPatternError { pattern: " + json_quoted(pattern_) +
         ", reason: " + json_quoted(reason_) + " }";
}

}  // namespace trellis
