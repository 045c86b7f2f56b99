#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace trellis {

// Objects are std::map, so members are always written in ascending byte order of their keys.
using Json = nlohmann::json;
// For answer records, whose members are written in the order of their fields.
using OrderedJson = nlohmann::ordered_json;

// Reads JSON text. Numbers keep what the command reader's messages depend on: a fraction or an
// exponent makes a float, "-0" is the float negative zero, an integer beyond the 64-bit ranges is a
// float. A key repeated in one object keeps its last value.
std::expected<Json, std::string> parse_json(std::string_view text);

// Compact JSON text. Fails (with the writer's message) only on strings that are not UTF-8.
std::expected<std::string, std::string> write_json(const Json& value);
std::expected<std::string, std::string> write_json(const OrderedJson& value);

}  // namespace trellis
