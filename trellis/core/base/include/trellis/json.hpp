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
// float; other integers are unsigned when not negative. A key repeated in one object keeps its last
// value. Text nested deeper than max_json_depth, a number beyond the range of a double and strings
// that are not UTF-8 are errors, like malformed text.
std::expected<Json, std::string> parse_json(std::string_view text);

// parse_json for a call's body, which the value may take from: where one string of the value
// holds at least half of the text (the payload of a large body), it takes the text's buffer for its
// bytes instead of a copy, and `text` is left empty.
std::expected<Json, std::string> parse_json_in_place(std::string&& text);

// Frees `value`, which becomes null. The library's own teardown first moves every element of a
// container onto a stack of its own (for a million numbers, a second array of 16 MB, and most of
// the time a large body costs); this frees each container's elements where they lie.
void discard_json(Json& value);

// Compact JSON text. Fails (with the writer's message) only on strings that are not UTF-8.
std::expected<std::string, std::string> write_json(const Json& value);
std::expected<std::string, std::string> write_json(const OrderedJson& value);

namespace detail {

// The JSON library's own reader and writer, which parse_json and write_json give the same answers
// as, byte for byte: they word every refusal that the faster roads leave to them, and the tests
// and the fuzz target hold those roads to them.
std::expected<Json, std::string> parse_json_reference(std::string_view text);
std::expected<std::string, std::string> write_json_reference(const Json& value);
std::expected<std::string, std::string> write_json_reference(const OrderedJson& value);

}  // namespace detail

}  // namespace trellis
