/*
 * Checks a call body's size, then lets the media type choose between raw bytes and JSON, and frees
 * a finished body; the limit's text is built from max_invoke_body_mib.
 */
#include "trellis/invoke_body.hpp"

namespace trellis {

std::string larger_than_body_limit(std::string_view what) {
  return std::string(what) + " is larger than " + std::to_string(max_invoke_body_mib) + " MiB";
}

void discard_invoke_body(InvokeBody& body) {
  if (auto* value = std::get_if<Json>(&body)) discard_json(*value);
  body = Json();
}

std::expected<InvokeBody, std::string> read_invoke_body(std::string_view content_type,
                                                        std::string_view body) {
  // Checked before the media type, so raw bytes are held to the same 16777216 bytes; a body of
  // exactly that size passes.
  if (body.size() > max_invoke_body_bytes) {
    return std::unexpected("request body too large: " + std::to_string(body.size()) +
                           " bytes, the limit is " + std::to_string(max_invoke_body_bytes));
  }
  // Parameters after ';' are cut off, so "application/octet-stream; x=1" still gives raw bytes;
  // otherwise the compare is exact.
  const std::string_view media_type = content_type.substr(0, content_type.find(';'));
  if (media_type == "application/octet-stream") {
    return InvokeBody(RawBytes(body.begin(), body.end()));
  }
  if (body.empty()) return InvokeBody(Json::object());
  auto value = parse_json(body);
  if (!value) return std::unexpected("malformed JSON in request body: " + value.error());
  return InvokeBody(std::move(*value));
}

}  // namespace trellis
