#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "trellis/argument_reader.hpp"
#include "trellis/json.hpp"

namespace trellis {

// One field of a record that the page sends: its JSON key and the member it fills. The fields
// of such records are texts and 64-bit floats.
template <class Record>
struct RecordField {
  std::string_view key;
  std::variant<std::string Record::*, double Record::*> member;
};

namespace detail {
std::expected<void, std::string> read_field_value(const Json& value, std::string& out);
std::expected<void, std::string> read_field_value(const Json& value, double& out);
std::string missing_field_message(std::string_view key);
std::string invalid_length_message(std::size_t count, std::string_view expected);
std::string record_type_name(std::string_view record);
}  // namespace detail

// Reads the record `name` (such as "Place") from a JSON object of its fields or a JSON array of
// them in field order; the error is the reader's message. Object form: the members are visited in
// ascending key order, a member whose key is no field's is passed over unread, and only then is
// the first unfilled field, in field order, missing; so a member of the wrong kind is reported
// before a missing field. Array form: each position is read before the length is judged.
template <class Record, std::size_t N>
std::expected<Record, std::string> read_record(const Json& value, std::string_view name,
                                               const std::array<RecordField<Record>, N>& fields) {
  Record record{};
  auto read_field = [&](const RecordField<Record>& field, const Json& field_value) {
    return std::visit(
        [&](auto member) { return detail::read_field_value(field_value, record.*member); },
        field.member);
  };
  if (value.is_object()) {
    std::array<bool, N> filled{};
    for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
      for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].key != key) continue;
        if (auto read = read_field(fields[i], member); !read)
          return std::unexpected(std::move(read.error()));
        filled[i] = true;
      }
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!filled[i]) return std::unexpected(detail::missing_field_message(fields[i].key));
    }
    return record;
  }
  if (value.is_array()) {
    for (std::size_t i = 0; i < N; ++i) {
      if (value.size() == i) {
        return std::unexpected(detail::invalid_length_message(
            i, detail::record_type_name(name) + " with " + std::to_string(N) + " elements"));
      }
      if (auto read = read_field(fields[i], value[i]); !read)
        return std::unexpected(std::move(read.error()));
    }
    if (value.size() > N) {
      return std::unexpected(
          detail::invalid_length_message(value.size(), "fewer elements in array"));
    }
    return record;
  }
  return std::unexpected(invalid_type_message(value, detail::record_type_name(name)));
}

}  // namespace trellis
