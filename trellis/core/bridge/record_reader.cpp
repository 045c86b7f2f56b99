/*
 * Holds the non-template parts of read_record: two readers that each fill a text or float member
 * from one JSON value, and builders for the missing-field, wrong-length and record-name texts.
 */
#include "trellis/record_reader.hpp"

namespace trellis::detail {

std::expected<void, std::string> read_field_value(const Json& value, std::string& out) {
  if (!value.is_string()) return std::unexpected(invalid_type_message(value, "a string"));
  out = value.get<std::string>();
  return {};
}

std::expected<void, std::string> read_field_value(const Json& value, double& out) {
  // is_number admits integers too, so a field sent as 3 is filled with 3.0.
  if (!value.is_number()) return std::unexpected(invalid_type_message(value, f64_type_name));
  out = value.get<double>();
  return {};
}

std::string missing_field_message(std::string_view key) {
  std::string message = "missing field `";
  message.append(key).push_back('`');
  return message;
}

// With record_type_name, a one-element array for a two-field record named Place reads "invalid
// length 1, expected struct Place with 2 elements".
std::string invalid_length_message(std::size_t count, std::string_view expected) {
  std::string message = "invalid length " + std::to_string(count) + ", expected ";
  message.append(expected);
  return message;
}

std::string record_type_name(std::string_view record) {
  std::string name = "struct ";
  name.append(record);
  return name;
}

}  // namespace trellis::detail
