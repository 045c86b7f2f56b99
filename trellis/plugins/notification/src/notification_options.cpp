/*
 * Reads notification options and ids out of JSON command arguments, returning either the value or
 * an error message. Throughout, a member that is absent or null counts as not given, so a null
 * title is reported as missing. read_options checks title, body, icon and id in that order and
 * returns the first error it finds.
 */
#include "notification_options.hpp"

#include <limits>

#include "trellis/argument_reader.hpp"

namespace trellis::plugins::notification {
namespace {

constexpr std::string_view i32_type_name = "i32";

std::string missing_field(std::string_view name) {
  // Produces the backtick-quoted form the tests expect, e.g. missing field `title`.
  std::string message = "missing field `";
  message.append(name).append("`");
  return message;
}

// The member under `name`; null when absent or null.
const Json* field(const Json& object, std::string_view name) {
  auto it = object.find(name);
  // Treating null as absent makes {"title":null} fail as a missing field rather than as a wrong
  // type.
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::expected<std::optional<std::string>, std::string> optional_string_field(
    const Json& object, std::string_view name) {
  const Json* value = field(object, name);
  if (!value) return std::nullopt;
  if (!value->is_string()) return std::unexpected(invalid_type_message(*value, "a string"));
  return value->get<std::string>();
}

}  // namespace

std::expected<std::int32_t, std::string> read_id(const Json& value) {
  // Only integral JSON numbers get past here; a float such as 1.5 falls through to the type error.
  if (value.is_number_integer() || value.is_number_unsigned()) {
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    // Unsigned values need only an upper bound; signed ones need both. For example, 2147483648
    // parses as unsigned, exceeds the i32 maximum and gets the invalid value message. Once a value
    // passes, it fits in int64, so reading it that way is exact.
    if (value.is_number_unsigned()
            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
            : value.get<std::int64_t>() >= min && value.get<std::int64_t>() <= max) {
      return static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    std::string message = "invalid value: " + describe_found(value) + ", expected ";
    return std::unexpected(message.append(i32_type_name));
  }
  return std::unexpected(invalid_type_message(value, i32_type_name));
}

std::expected<std::int32_t, std::string> read_id_record(const Json& value) {
  // remove_active takes records, so a bare number such as 3 is refused here as not a map.
  if (!value.is_object()) return std::unexpected(invalid_type_message(value, "a map"));
  const Json* id = field(value, "id");
  if (!id) return std::unexpected(missing_field("id"));
  return read_id(*id);
}

std::expected<NotificationOptions, std::string> read_options(const Json& value) {
  if (!value.is_object()) return std::unexpected(invalid_type_message(value, "a map"));
  NotificationOptions options;
  const Json* title = field(value, "title");
  if (!title) return std::unexpected(missing_field("title"));
  if (!title->is_string()) return std::unexpected(invalid_type_message(*title, "a string"));
  options.title = title->get<std::string>();
  auto body = optional_string_field(value, "body");
  if (!body) return std::unexpected(std::move(body.error()));
  options.body = std::move(*body);
  auto icon = optional_string_field(value, "icon");
  if (!icon) return std::unexpected(std::move(icon.error()));
  options.icon = std::move(*icon);
  if (const Json* id = field(value, "id")) {
    auto read = read_id(*id);
    if (!read) return std::unexpected(std::move(read.error()));
    options.id = *read;
  }
  // Any non-null schedule marks the request as scheduled; its contents are never read.
  options.scheduled = field(value, "schedule") != nullptr;
  return options;
}

}  // namespace trellis::plugins::notification
