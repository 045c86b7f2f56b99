/*
 * Turns the four haptic commands into no-ops that still check their input. A command table binds
 * each name to a handler and to readers for its arguments, and every handler answers null without
 * acting. Style and type strings go through read_choice against fixed lists, so only a listed
 * value reaches feedback.
 */
#include "trellis/plugins/haptics/haptics.hpp"

#include <array>
#include <expected>
#include <string>

#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"

namespace trellis::plugins::haptics {
namespace {

constexpr std::array<std::string_view, 5> impact_styles = {"light", "medium", "heavy", "soft",
                                                           "rigid"};
constexpr std::array<std::string_view, 3> notification_types = {"success", "warning", "error"};

// A record reader for a string that must be one of `choices`.
template <const auto& choices>
std::expected<std::string_view, std::string> read_choice(const Json& value) {
  // Matching is exact and case-sensitive. The view returned points into `choices`, not into
  // `value`, so it outlives the JSON. A miss lists every choice in order: "Light" gives unknown
  // variant "Light", expected one of `light`, `medium`, `heavy`, `soft`, `rigid`.
  if (!value.is_string()) return std::unexpected(invalid_type_message(value, "a string"));
  const auto& text = value.get_ref<const std::string&>();
  for (std::string_view choice : choices) {
    if (text == choice) return choice;
  }
  // The text is quoted as compact JSON, and bad UTF-8 is replaced rather than raising an error.
  std::string message = "unknown variant " +
                        Json(text).dump(-1, ' ', false, Json::error_handler_t::replace) +
                        ", expected one of";
  for (std::size_t i = 0; i < choices.size(); ++i) {
    message.append(i == 0 ? " " : ", ").append("`").append(choices[i]).append("`");
  }
  return std::unexpected(std::move(message));
}

CommandAnswer vibrate(const AppHandle&, std::uint32_t) {
  return nullptr;
}

// Serves both impact_feedback and notification_feedback; the chosen string is dropped.
CommandAnswer feedback(const AppHandle&, std::string_view) {
  return nullptr;
}

CommandAnswer selection_feedback(const AppHandle&) {
  return nullptr;
}

using enum Runs;

// Each name here is what a call gives after the plug-in's prefix; the readers named beside it
// decide which payloads reach the handler.
constexpr CommandEntry command_table[] = {
    {"vibrate", on_a_task, with_arguments<&vibrate, required_u32<"duration">>},
    {"impact_feedback", on_a_task,
     with_arguments<&feedback, required_record<"style", &read_choice<impact_styles>>>},
    {"notification_feedback", on_a_task,
     with_arguments<&feedback, required_record<"type", &read_choice<notification_types>>>},
    {"selection_feedback", on_a_task, with_arguments<&selection_feedback>},
};

}  // namespace

Plugin init() {
  return build_or_exit(plugin_over_table(plugin_name, command_table));
}

}  // namespace trellis::plugins::haptics
