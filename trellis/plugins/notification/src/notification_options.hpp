#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "trellis/json.hpp"

namespace trellis::plugins::notification {

// What the page asks to show.
struct NotificationOptions {
  std::optional<std::int32_t> id;
  std::string title;
  std::optional<std::string> body;
  std::optional<std::string> icon;
  bool scheduled = false;  // a `schedule` was given
};

// Record readers for CommandArgs: the error is the reader's message.
std::expected<NotificationOptions, std::string> read_options(const Json& value);
// A notification id, as cancel takes it.
std::expected<std::int32_t, std::string> read_id(const Json& value);
// {id}, as remove_active takes it.
std::expected<std::int32_t, std::string> read_id_record(const Json& value);

}  // namespace trellis::plugins::notification
