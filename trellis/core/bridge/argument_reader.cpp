/*
 * Reads typed command arguments out of an IPC call's payload and words every failure the same way.
 * Each reader first asks member for the key. A bytes payload fails there; a non-object payload or
 * an absent key yields nullptr. Required readers turn nullptr into the missing-key error, and
 * optional readers turn nullptr or JSON null into nullopt. Type and range failures go through
 * invalid, so every CommandError text begins "invalid args `KEY` for command `CMD`: ".
 */
#include "trellis/argument_reader.hpp"

#include <limits>

namespace trellis {
namespace {

// Quotes keys, commands and found values in messages; the two extra reserved bytes cover the added
// backticks.
std::string backticked(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('`');
  out.append(text);
  out.push_back('`');
  return out;
}

std::string json_text(const Json& value) {
  // Compact, non-ASCII-escaping dump whose replace handler substitutes invalid UTF-8 instead of
  // throwing. A string keeps its JSON quotes and escapes, which is why strings are not backticked.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string describe_found(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean " + backticked(value.get<bool>() ? "true" : "false");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer " + backticked(json_text(value));
    case Json::value_t::number_float:
      return "floating point " + backticked(json_text(value));
    case Json::value_t::string:
      return "string " + json_text(value);
    case Json::value_t::array:
    // Binary values are worded like arrays.
    case Json::value_t::binary:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::discarded:
      break;
  }
  // Reached only for discarded values.
  return "unknown";
}

std::string invalid_type_message(const Json& found, std::string_view expected) {
  std::string message = "invalid type: " + describe_found(found) + ", expected ";
  message.append(expected);
  return message;
}

// For key `id`, command `close` and message m, the text is: invalid args `id` for command `close`:
// m.
CommandError CommandArgs::invalid(std::string_view key, std::string_view message) const {
  std::string text =
      "invalid args " + backticked(key) + " for command " + backticked(command_) + ": ";
  text.append(message);
  return CommandError(std::move(text));
}

CommandError CommandArgs::unknown_variant(std::string_view key, std::string_view found,
                                          std::string_view expected) const {
  std::string message = "unknown variant " + backticked(found) + ", expected ";
  message.append(expected);
  return invalid(key, message);
}

CommandError CommandArgs::missing(std::string_view key) const {
  std::string message = "command ";
  // The key and command appear again, unquoted, inside the message: "...: command close missing
  // required key id".
  message.append(command_).append(" missing required key ").append(key);
  return invalid(key, message);
}

// A bytes payload fails for every key. A JSON payload that is not an object reads as every key
// absent, so required readers report it as missing rather than as a wrong type.
std::expected<const Json*, CommandError> CommandArgs::member(std::string_view key) const {
  const Json* object = std::get_if<Json>(&payload_);
  if (!object) {
    std::string message = "command ";
    message.append(command_)
        .append(" expected a value for key ")
        .append(key)
        .append(" but the IPC call used a bytes payload");
    return std::unexpected(invalid(key, message));
  }
  if (!object->is_object()) return nullptr;
  auto it = object->find(key);
  // The returned pointer points into the payload, so it is valid only while the referenced
  // InvokeBody lives.
  return it == object->end() ? nullptr : &*it;
}

std::expected<std::string, CommandError> CommandArgs::required_string(std::string_view key) const {
  auto value = member(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value) return std::unexpected(missing(key));
  if (!(*value)->is_string())
    return std::unexpected(invalid(key, invalid_type_message(**value, "a string")));
  return (*value)->get<std::string>();
}

std::expected<std::uint32_t, CommandError> CommandArgs::u32_of(std::string_view key,
                                                               const Json& number) const {
  // Out-of-range integers such as -1 or 4294967296 give "invalid value: integer `-1`, expected
  // u32". Any non-integer, 7.0 included, gives "invalid type: floating point `7.0`, expected u32".
  constexpr auto max = std::numeric_limits<std::uint32_t>::max();
  if (number.is_number_unsigned()) {
    const auto n = number.get<std::uint64_t>();
    if (n <= max) return static_cast<std::uint32_t>(n);
  } else if (number.is_number_integer()) {
    const auto n = number.get<std::int64_t>();
    // A signed value may still be non-negative, so it is range-checked rather than refused.
    if (n >= 0 && static_cast<std::uint64_t>(n) <= max) return static_cast<std::uint32_t>(n);
  } else {
    return std::unexpected(invalid(key, invalid_type_message(number, u32_type_name)));
  }
  // Reached only when an integer lies outside 0..4294967295.
  std::string message = "invalid value: " + describe_found(number) + ", expected ";
  message.append(u32_type_name);
  return std::unexpected(invalid(key, message));
}

std::expected<std::uint32_t, CommandError> CommandArgs::required_u32(std::string_view key) const {
  auto value = member(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value) return std::unexpected(missing(key));
  return u32_of(key, **value);
}

std::expected<std::optional<std::uint32_t>, CommandError> CommandArgs::optional_u32(
    std::string_view key) const {
  auto value = member(key);
  if (!value) return std::unexpected(std::move(value.error()));
  // For optional readers, an absent key and an explicit null mean the same thing.
  if (!*value || (*value)->is_null()) return std::nullopt;
  return u32_of(key, **value);
}

std::expected<Json, CommandError> CommandArgs::optional_value(std::string_view key) const {
  auto value = member(key);
  if (!value) return std::unexpected(std::move(value.error()));
  // An absent key yields a default-constructed Json, which is null, so the caller cannot tell it
  // from an explicit null.
  return *value ? **value : Json();
}

std::expected<std::optional<double>, CommandError> CommandArgs::optional_f64(
    std::string_view key) const {
  auto value = member(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value || (*value)->is_null()) return std::nullopt;
  // is_number also accepts integers, so 3 reads as 3.0.
  if (!(*value)->is_number())
    return std::unexpected(invalid(key, invalid_type_message(**value, f64_type_name)));
  return (*value)->get<double>();
}

std::expected<double, CommandError> CommandArgs::required_f64(std::string_view key) const {
  // Being built on optional_f64, an explicit null reports as missing. required_string instead
  // reports "invalid type: null".
  auto value = optional_f64(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value) return std::unexpected(missing(key));
  return **value;
}

std::expected<std::optional<std::vector<std::string>>, CommandError> CommandArgs::optional_strings(
    std::string_view key) const {
  auto value = member(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value || (*value)->is_null()) return std::nullopt;
  if (!(*value)->is_array())
    return std::unexpected(invalid(key, invalid_type_message(**value, "a sequence")));
  return strings_in(key, **value);
}

std::expected<std::vector<std::string>, CommandError> CommandArgs::required_strings(
    std::string_view key) const {
  // An empty array yields an empty vector, not an error.
  auto array = required_array(key);
  if (!array) return std::unexpected(std::move(array.error()));
  return strings_in(key, **array);
}

std::expected<std::vector<std::string>, CommandError> CommandArgs::strings_in(
    std::string_view key, const Json& array) const {
  std::vector<std::string> strings;
  strings.reserve(array.size());
  // The first non-string element fails the whole read; the message names the key but not the
  // index.
  for (const Json& element : array) {
    if (!element.is_string())
      return std::unexpected(invalid(key, invalid_type_message(element, "a string")));
    strings.push_back(element.get<std::string>());
  }
  return strings;
}

std::expected<std::optional<std::string>, CommandError> CommandArgs::optional_string(
    std::string_view key) const {
  auto value = member(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value || (*value)->is_null()) return std::nullopt;
  if (!(*value)->is_string())
    return std::unexpected(invalid(key, invalid_type_message(**value, "a string")));
  return (*value)->get<std::string>();
}

std::expected<std::optional<bool>, CommandError> CommandArgs::optional_bool(
    std::string_view key) const {
  auto value = member(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value || (*value)->is_null()) return std::nullopt;
  if (!(*value)->is_boolean())
    return std::unexpected(invalid(key, invalid_type_message(**value, "a boolean")));
  return (*value)->get<bool>();
}

std::expected<bool, CommandError> CommandArgs::required_bool(std::string_view key) const {
  // As with required_f64, a null member reports as missing rather than as a wrong type.
  auto value = optional_bool(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value) return std::unexpected(missing(key));
  return **value;
}

std::expected<std::vector<Json>, CommandError> CommandArgs::required_values(
    std::string_view key) const {
  auto array = required_array(key);
  if (!array) return std::unexpected(std::move(array.error()));
  // Every element is copied out as it stands, with no kind checked.
  return (*array)->get<std::vector<Json>>();
}

std::expected<const Json*, CommandError> CommandArgs::required_array(std::string_view key) const {
  auto value = member(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value) return std::unexpected(missing(key));
  // An explicit null fails here as "invalid type: null, expected a sequence".
  if (!(*value)->is_array())
    return std::unexpected(invalid(key, invalid_type_message(**value, "a sequence")));
  return *value;
}

}  // namespace trellis
