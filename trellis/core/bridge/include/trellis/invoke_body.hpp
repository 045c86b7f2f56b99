#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "trellis/json.hpp"

namespace trellis {

using RawBytes = std::vector<std::uint8_t>;

// What the page sent with a call: a JSON value (normally an object of arguments) or raw bytes.
using InvokeBody = std::variant<Json, RawBytes>;

// The largest request body the bridge reads; larger calls are refused before parsing. What a
// command reads whole on the page's behalf (an image file) is held to the same size.
inline constexpr std::size_t max_invoke_body_mib = 16;
inline constexpr std::size_t max_invoke_body_bytes = max_invoke_body_mib * 1024 * 1024;

// `what` + " is larger than 16 MiB": the refusal of what goes beyond that limit.
std::string larger_than_body_limit(std::string_view what);

// Frees a call's body once its command is done with it (a JSON body through discard_json); the
// body is then an empty JSON value.
void discard_invoke_body(InvokeBody& body);

// Turns a call's body into its payload: "application/octet-stream" gives raw bytes, anything else
// is read as JSON (an empty body is an empty object). Gives the refusal's text for an oversized or
// malformed body.
std::expected<InvokeBody, std::string> read_invoke_body(std::string_view content_type,
                                                        std::string_view body);

}  // namespace trellis
