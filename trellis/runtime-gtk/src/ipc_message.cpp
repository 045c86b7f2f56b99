/*
 * Turns the parts of an ipc request into a command key and a payload, and turns settled answers or
 * transport refusals into an IpcReply of status and JSON text. Each failure comes back as the
 * reply to send.
 */
#include "ipc_message.hpp"

#include <glib.h>

#include "trellis/glib/holders.hpp"

namespace trellis::gtk {

IpcReply reply_of(InvokeResponse response) {
  // A response with ok set gives 200, and any other gives 400. Either way its JSON text is moved
  // into the reply.
  return {response.ok ? 200 : 400, std::move(response.json)};
}

IpcReply refusal(int status, std::string_view text) {
  return {status, InvokeResponse::reject_text(text).json};
}

IpcReply failed_call(std::string_view failure) {
  return refusal(500, "IPC request failed: " + std::string(failure));
}

std::expected<std::string, IpcReply> command_key_of(std::string_view path) {
  if (!path.starts_with('/') || path.size() == 1)
    return std::unexpected(refusal(400, "IPC request names no command"));
  // Most names need no unescaping.
  if (path.find('%') == std::string_view::npos) return std::string(path.substr(1));
  const std::string encoded(path.substr(1));
  // Fails on a bad escape and on an escaped NUL.
  glib::StringPtr key(g_uri_unescape_string(encoded.c_str(), nullptr));
  if (!key) return std::unexpected(refusal(400, "IPC request has a malformed command name"));
  return std::string(key.get());
}

std::expected<InvokeBody, IpcReply> payload_of(std::string_view media_type, std::string body) {
  if (media_type == "application/octet-stream") return RawBytes(body.begin(), body.end());
  auto value = parse_json_in_place(std::move(body));
  if (!value)
    return std::unexpected(refusal(400, "IPC request body is not valid JSON: " + value.error()));
  return std::move(*value);
}

}  // namespace trellis::gtk
