#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "trellis/invocation.hpp"

namespace trellis::gtk {

// What the ipc scheme answers: an HTTP status and JSON text written by the JSON library.
struct IpcReply {
  int status = 200;
  std::string json;
};

// The answer of a settled call: 200 with the answer's JSON, or 400 with the error's JSON value.
IpcReply reply_of(InvokeResponse response);
// A refusal of the transport (not a command's answer): the status with the text as a JSON string.
IpcReply refusal(int status, std::string_view text);

// The answer of a call whose handling failed on our side (an exception at the edge): status 500
// with "IPC request failed: " + the failure's text.
IpcReply failed_call(std::string_view failure);

// The command key from the request path "/" + encodeURIComponent(key).
std::expected<std::string, IpcReply> command_key_of(std::string_view path);

// The call's payload: raw bytes for application/octet-stream, else the body read as JSON.
std::expected<InvokeBody, IpcReply> payload_of(std::string_view media_type, std::string body);

}  // namespace trellis::gtk
