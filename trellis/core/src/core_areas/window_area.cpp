/*
 * Handles the page's window theme commands. Each command targets the window named by `label`, or
 * the calling window. `set_theme` reads the value first and only then looks up the window. `theme`
 * reports the current theme as a JSON string.
 */
#include "../app_state.hpp"
#include "../core_areas.hpp"
#include "trellis/argument_reader.hpp"
#include "trellis/window.hpp"

namespace trellis::detail {
namespace {

constexpr std::string_view area_name = "window";

std::string_view theme_name(Theme theme) { return theme == Theme::dark ? "dark" : "light"; }

// The window a command addresses: the one under `label`, else the calling one.
std::expected<Window, std::string> target_window(const Invocation& call, const CommandArgs& args) {
  auto label = args.optional_string("label");
  if (!label) return std::unexpected(label.error().text);
  // An absent `label` selects the calling window.
  const std::string name = label->value_or(call.webview.window_label);
  auto window = call.webview.app.get_window(name);
  if (!window) return std::unexpected("window not found: " + name);
  return std::move(*window);
}

InvokeResponse set_theme(const Invocation& call, const CommandArgs& args) {
  auto value = args.optional_string("value");
  if (!value) return InvokeResponse::reject_text(value.error().text);
  // Stays empty when `value` is absent or null, and in that case no theme is passed to set_theme.
  std::optional<Theme> theme;
  if (*value == "light") {
    theme = Theme::light;
  } else if (*value == "dark") {
    theme = Theme::dark;
  } else if (*value) {
    return InvokeResponse::reject_text("invalid args `value` for command `set_theme`: unknown variant `" + **value +
                                       "`, expected `light` or `dark`");
  }
  auto window = target_window(call, args);
  if (!window) return InvokeResponse::reject_text(window.error());
  if (auto done = window->set_theme(theme); !done) return InvokeResponse::reject_text(done.error().text());
  return InvokeResponse::resolve("null");
}

InvokeResponse theme(const Invocation& call, const CommandArgs& args) {
  auto window = target_window(call, args);
  if (!window) return InvokeResponse::reject_text(window.error());
  // The name is dumped as a JSON string, so the page receives "dark" with its quotes.
  return InvokeResponse::resolve(Json(std::string(theme_name(window->theme()))).dump());
}

bool handle(Invocation& call) {
  const CommandArgs args(area_name, call.command, call.payload);
  std::optional<InvokeResponse> answer;
  if (call.command == "set_theme") {
    answer = set_theme(call, args);
  } else if (call.command == "theme") {
    answer = theme(call, args);
  }
  // Any other command is left unanswered, for another handler to take.
  if (!answer) return false;
  call.reply.respond(std::move(*answer));
  return true;
}

}  // namespace

Plugin window_area() {
  auto area = PluginBuilder(std::string(area_name)).invoke_handler(&handle).build();
  return std::move(*area);
}

}  // namespace trellis::detail
