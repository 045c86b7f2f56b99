#include "trellis/plugins/haptics/haptics.hpp"

#include <array>
#include <expected>
#include <string>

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
  if (!value.is_string()) return std::unexpected(invalid_type_message(value, "a string"));
  const auto& text = value.get_ref<const std::string&>();
  for (std::string_view choice : choices) {
    if (text == choice) return choice;
  }
  std::string message = "unknown variant " +
                        Json(text).dump(-1, ' ', false, Json::error_handler_t::replace) +
                        ", expected one of";
  for (std::size_t i = 0; i < choices.size(); ++i) {
    message.append(i == 0 ? " " : ", ").append("`").append(choices[i]).append("`");
  }
  return std::unexpected(std::move(message));
}

CommandAnswer vibrate(const AppHandle&, const CommandArgs& args) {
  auto duration = args.required_u32("duration");
  if (!duration) return failed(std::move(duration.error()));
  return nullptr;
}

CommandAnswer impact_feedback(const AppHandle&, const CommandArgs& args) {
  auto style = args.required_record("style", &read_choice<impact_styles>);
  if (!style) return failed(std::move(style.error()));
  return nullptr;
}

CommandAnswer notification_feedback(const AppHandle&, const CommandArgs& args) {
  auto type = args.required_record("type", &read_choice<notification_types>);
  if (!type) return failed(std::move(type.error()));
  return nullptr;
}

CommandAnswer selection_feedback(const AppHandle&) {
  return nullptr;
}

constexpr CommandEntry command_table[] = {
    {"vibrate", command_body<&vibrate>},
    {"impact_feedback", command_body<&impact_feedback>},
    {"notification_feedback", command_body<&notification_feedback>},
    {"selection_feedback", command_body<&without_arguments<&selection_feedback>>},
};

bool handle(Invocation& invocation) {
  return handle_from_table(plugin_name, command_table, invocation);
}

}  // namespace

Plugin init() {
  return build_or_exit(std::move(PluginBuilder(std::string(plugin_name)).invoke_handler(&handle)));
}

}  // namespace trellis::plugins::haptics
