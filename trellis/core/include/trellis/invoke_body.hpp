#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "trellis/invocation.hpp"

namespace trellis {

// The largest request body the bridge reads; larger calls are refused before parsing.
inline constexpr std::size_t max_invoke_body_bytes = 16 * 1024 * 1024;

// Turns a call's body into its payload: "application/octet-stream" gives raw bytes, anything else
// is read as JSON (an empty body is an empty object). Gives the refusal's text for an oversized or
// malformed body.
std::expected<InvokeBody, std::string> read_invoke_body(std::string_view content_type,
                                                        std::string_view body);

}  // namespace trellis
