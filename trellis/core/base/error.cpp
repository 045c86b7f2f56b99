/*
 * Gives the diagnostic forms of errors: text quoted and escaped as a JSON string, and an I/O error
 * as its Os record.
 */
#include "trellis/error.hpp"

#include "trellis/json.hpp"

namespace trellis {

std::string debug_quoted(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string IoError::debug() const {
  return "Os { code: " + std::to_string(code_.value()) + ", message: " + debug_quoted(message_) +
         " }";
}

}  // namespace trellis
