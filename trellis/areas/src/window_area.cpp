#include "area_commands.hpp"
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/runtime.hpp"
#include "window_answers.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "window";

std::string_view theme_name(Theme theme) {
  return theme == Theme::dark ? "dark" : "light";
}

CommandAnswer set_theme(const Invocation& call, const CommandArgs& args) {
  auto value = args.optional_string("value");
  if (!value) return failed(std::move(value.error()));
  std::optional<Theme> theme;
  if (*value == "light") {
    theme = Theme::light;
  } else if (*value == "dark") {
    theme = Theme::dark;
  } else if (*value) {
    return failed(unknown_variant(args, "value", **value, "`light` or `dark`"));
  }
  auto window = target_window(call, args);
  if (!window) return failed(window.error());
  if (auto done = window->set_theme(theme); !done) return failed(done.error());
  return nullptr;
}

CommandAnswer theme(const Invocation& call, const CommandArgs& args) {
  auto window = target_window(call, args);
  if (!window) return failed(window.error());
  return std::string(theme_name(window->theme()));
}

// A command that answers one part of the window's state.
template <auto Part>
CommandAnswer state_answer(const Invocation& call, const CommandArgs& args) {
  auto state = target_state(call, args);
  if (!state) return failed(state.error());
  return Part(*state);
}

template <bool WindowState::*Flag>
Json flag(const WindowState& state) {
  return state.*Flag;
}

Json title(const WindowState& state) {
  return state.title;
}
Json inner_position(const WindowState& state) {
  return position_json(state.inner_position);
}
Json outer_position(const WindowState& state) {
  return position_json(state.outer_position);
}
Json inner_size(const WindowState& state) {
  return size_json(state.inner_size);
}
Json outer_size(const WindowState& state) {
  return size_json(state.outer_size);
}
Json scale_factor(const WindowState& state) {
  return state.scale_factor;
}

// Concepts of other desktops (activities, scenes) that windows here do not have.
CommandAnswer none_here(const Invocation&, const CommandArgs&) {
  return nullptr;
}

CommandAnswer get_all_windows(const Invocation& call, const CommandArgs&) {
  return call.webview.app.window_labels();
}

CommandAnswer available_monitors(const Invocation& call, const CommandArgs&) {
  Json monitors = Json::array();
  for (const Monitor& monitor : call.webview.app.runtime().monitors())
    monitors.push_back(monitor_json(monitor));
  return monitors;
}

CommandAnswer current_monitor(const Invocation& call, const CommandArgs& args) {
  auto state = target_state(call, args);
  if (!state) return failed(state.error());
  const auto monitors = call.webview.app.runtime().monitors();
  return monitor_or_null(monitor_of_window(*state, monitors));
}

CommandAnswer primary_monitor(const Invocation& call, const CommandArgs&) {
  const auto monitors = call.webview.app.runtime().monitors();
  return monitor_or_null(primary_monitor_of(monitors));
}

std::expected<double, InvalidArgs> required_coordinate(const CommandArgs& args,
                                                       std::string_view key) {
  auto value = args.optional_f64(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!*value) {
    return std::unexpected(invalid_args(
        args, key,
        "command " + std::string(args.command()) + " missing required key " + std::string(key)));
  }
  return **value;
}

CommandAnswer monitor_from_point(const Invocation& call, const CommandArgs& args) {
  auto x = required_coordinate(args, "x");
  if (!x) return failed(std::move(x.error()));
  auto y = required_coordinate(args, "y");
  if (!y) return failed(std::move(y.error()));
  const auto monitors = call.webview.app.runtime().monitors();
  return monitor_or_null(monitor_at(*x, *y, monitors));
}

CommandAnswer cursor_position(const Invocation& call, const CommandArgs&) {
  auto position = call.webview.app.runtime().cursor_position();
  if (!position) return failed("the pointer's position is unknown");
  return position_json(*position);
}

CommandAnswer internal_toggle_maximize(const Invocation& call, const CommandArgs& args) {
  auto window = target_window(call, args);
  if (!window) return failed(window.error());
  if (auto done = window->toggle_maximize(); !done) return failed(done.error());
  return nullptr;
}

constexpr AreaCommand commands[] = {
    {"set_theme", &set_theme},
    {"theme", &theme},
    {"is_always_on_top", &state_answer<&flag<&WindowState::always_on_top>>},
    {"is_closable", &state_answer<&flag<&WindowState::closable>>},
    {"is_decorated", &state_answer<&flag<&WindowState::decorated>>},
    {"is_enabled", &state_answer<&flag<&WindowState::enabled>>},
    {"is_focused", &state_answer<&flag<&WindowState::focused>>},
    {"is_fullscreen", &state_answer<&flag<&WindowState::fullscreen>>},
    {"is_maximizable", &state_answer<&flag<&WindowState::maximizable>>},
    {"is_maximized", &state_answer<&flag<&WindowState::maximized>>},
    {"is_minimizable", &state_answer<&flag<&WindowState::minimizable>>},
    {"is_minimized", &state_answer<&flag<&WindowState::minimized>>},
    {"is_resizable", &state_answer<&flag<&WindowState::resizable>>},
    {"is_visible", &state_answer<&flag<&WindowState::visible>>},
    {"title", &state_answer<&title>},
    {"inner_position", &state_answer<&inner_position>},
    {"outer_position", &state_answer<&outer_position>},
    {"inner_size", &state_answer<&inner_size>},
    {"outer_size", &state_answer<&outer_size>},
    {"scale_factor", &state_answer<&scale_factor>},
    {"activity_name", &none_here},
    {"scene_identifier", &none_here},
    {"get_all_windows", &get_all_windows},
    {"available_monitors", &available_monitors},
    {"current_monitor", &current_monitor},
    {"primary_monitor", &primary_monitor},
    {"monitor_from_point", &monitor_from_point},
    {"cursor_position", &cursor_position},
    {"internal_toggle_maximize", &internal_toggle_maximize},
};

}  // namespace

Plugin window_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::areas
