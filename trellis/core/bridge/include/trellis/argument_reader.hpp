#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "trellis/error.hpp"
#include "trellis/invoke_body.hpp"
#include "trellis/json.hpp"

namespace trellis {

// Short type names in the reader's messages.
inline constexpr std::string_view u32_type_name = "u32";
inline constexpr std::string_view f64_type_name = "f64";

// A failed command; its text is what the page receives. The reader makes one for an argument that
// cannot be read: "invalid args `KEY` for command `CMD`: " + the reader's message. A command makes
// one from a framework error (its text) or from a text of its own.
struct CommandError {
  std::string text;

  explicit CommandError(std::string message) : text(std::move(message)) {}
  explicit CommandError(const Error& error) : text(error.text()) {}
};

inline std::string error_text(const CommandError& error) {
  return error.text;
}

// What a reader met, as its messages word it: null, boolean `true`, integer `-1`,
// floating point `7.0`, string "a\"b", sequence, map.
std::string describe_found(const Json& value);
// "invalid type: " + found + ", expected " + expected.
std::string invalid_type_message(const Json& found, std::string_view expected);

// The one reader of command arguments: reads an argument by key and kind from the payload.
// Keys match byte for byte; a payload other than a JSON object counts every member absent; a raw
// payload fails every read.
class CommandArgs {
 public:
  CommandArgs(std::string_view plugin, std::string_view command, const InvokeBody& payload)
      : plugin_(plugin), command_(command), payload_(payload) {}

  std::expected<std::string, CommandError> required_string(std::string_view key) const;
  std::expected<std::uint32_t, CommandError> required_u32(std::string_view key) const;
  std::expected<std::optional<std::uint32_t>, CommandError> optional_u32(
      std::string_view key) const;
  // Any JSON value; null when absent.
  std::expected<Json, CommandError> optional_value(std::string_view key) const;
  std::expected<std::optional<double>, CommandError> optional_f64(std::string_view key) const;
  std::expected<double, CommandError> required_f64(std::string_view key) const;
  std::expected<std::optional<std::vector<std::string>>, CommandError> optional_strings(
      std::string_view key) const;
  std::expected<std::vector<std::string>, CommandError> required_strings(
      std::string_view key) const;
  std::expected<std::optional<std::string>, CommandError> optional_string(
      std::string_view key) const;
  std::expected<std::optional<bool>, CommandError> optional_bool(std::string_view key) const;
  std::expected<bool, CommandError> required_bool(std::string_view key) const;
  // A list of JSON values of any kind, each taken as it stands.
  std::expected<std::vector<Json>, CommandError> required_values(std::string_view key) const;

  // Reads the member with `read`, a record reader as for required_records; a null member is handed
  // to the reader like any other value.
  template <class Reader,
            class Record = typename std::invoke_result_t<Reader, const Json&>::value_type>
  std::expected<Record, CommandError> required_record(std::string_view key, Reader read) const {
    auto value = member(key);
    if (!value) return std::unexpected(std::move(value.error()));
    if (!*value) return std::unexpected(missing(key));
    auto record = read(**value);
    if (!record) return std::unexpected(invalid(key, record.error()));
    return std::move(*record);
  }

  // Reads the member with `read` as required_record does; an absent member is handed to the reader
  // as null, so that the record says what its absence means.
  template <class Reader,
            class Record = typename std::invoke_result_t<Reader, const Json&>::value_type>
  std::expected<Record, CommandError> optional_record(std::string_view key, Reader read) const {
    auto value = member(key);
    if (!value) return std::unexpected(std::move(value.error()));
    auto record = read(*value ? **value : Json());
    if (!record) return std::unexpected(invalid(key, record.error()));
    return std::move(*record);
  }

  // Reads each element with `read`, a record reader: (const Json&) -> std::expected<Record,
  // std::string>, the error being the record reader's message.
  template <class Reader,
            class Record = typename std::invoke_result_t<Reader, const Json&>::value_type>
  std::expected<std::vector<Record>, CommandError> required_records(std::string_view key,
                                                                    Reader read) const {
    auto array = required_array(key);
    if (!array) return std::unexpected(std::move(array.error()));
    std::vector<Record> records;
    records.reserve((*array)->size());
    for (const Json& element : **array) {
      auto record = read(element);
      if (!record) return std::unexpected(invalid(key, record.error()));
      records.push_back(std::move(*record));
    }
    return records;
  }

  // A failure of the argument `key` worded as the reader words its own: the invalid-arguments
  // text with `message`.
  CommandError invalid(std::string_view key, std::string_view message) const;
  // An argument that must be one of some names: "unknown variant `FOUND`, expected " + `expected`.
  CommandError unknown_variant(std::string_view key, std::string_view found,
                               std::string_view expected) const;

  std::string_view plugin() const { return plugin_; }
  std::string_view command() const { return command_; }

 private:
  // The member under key; nullptr when absent. Fails only for a raw payload.
  std::expected<const Json*, CommandError> member(std::string_view key) const;
  std::expected<const Json*, CommandError> required_array(std::string_view key) const;
  // The elements of a JSON array, each of which must be a string.
  std::expected<std::vector<std::string>, CommandError> strings_in(std::string_view key,
                                                                   const Json& array) const;
  CommandError missing(std::string_view key) const;
  std::expected<std::uint32_t, CommandError> u32_of(std::string_view key, const Json& number) const;

  std::string_view plugin_;
  std::string_view command_;
  const InvokeBody& payload_;
};

}  // namespace trellis
