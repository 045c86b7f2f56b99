#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace trellis {

// Objects are std::map, so members are always written in ascending byte order of their keys.
using Json = nlohmann::json;
// For answer records, whose members are written in the order of their fields.
using OrderedJson = nlohmann::ordered_json;

// The deepest nesting of arrays and objects that the reader accepts ("[]" is one level). Deeper
// text is refused when read, so that no later walk over a value (copy, comparison, writing)
// recurses without bound.
inline constexpr std::size_t max_json_depth = 128;

// Reads JSON text. Numbers keep what the command reader's messages depend on: a fraction or an
// exponent makes a float, "-0" is the float negative zero, an integer beyond the 64-bit ranges is a
// float. A key repeated in one object keeps its last value. Text nested deeper than max_json_depth
// and a number beyond the range of a double are errors, like malformed text.
std::expected<Json, std::string> parse_json(std::string_view text);

// Compact JSON text. Fails (with the writer's message) only on strings that are not UTF-8.
std::expected<std::string, std::string> write_json(const Json& value);
std::expected<std::string, std::string> write_json(const OrderedJson& value);

}  // namespace trellis
