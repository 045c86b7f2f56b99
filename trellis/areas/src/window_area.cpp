/*
 * Serves the "window" area's commands: reading and setting the theme, answering single parts of a
 * window's state, listing windows and monitors, the pointer position, and toggling maximize. Most
 * state commands share state_answer, which calls describe() once on the addressed window and hands
 * the snapshot to a small extractor such as flag or title. state_part wraps that extractor with
 * addressed_window, so each table row stays one line. The monitor commands fetch the runtime's
 * monitor list on each call and pass it to the lookups in window_answers.
 */
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/runtime.hpp"
#include "window_answers.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "window";

std::string_view theme_name(Theme theme) {
  // Any theme other than dark answers "light".
  return theme == Theme::dark ? "dark" : "light";
}

// Accepts "light" and "dark" for set_theme's `value` argument. The trailing text describes those
// two choices.
constexpr VariantNames<Theme, 2> theme_names{{{{"light", Theme::light}, {"dark", Theme::dark}}},
                                             "`light` or `dark`"};

CommandAnswer set_theme(const AppHandle&, std::optional<Theme> theme, const Window& window) {
  // The optional is handed to the window unchanged, so a call without a theme reaches set_theme
  // with none. Success answers null.
  if (auto done = window.set_theme(theme); !done) return failed(done.error());
  return nullptr;
}

CommandAnswer theme(const AppHandle&, const Window& window) {
  return std::string(theme_name(window.theme()));
}

// A command that answers one part of the window's state.
template <auto Part>
CommandAnswer state_answer(const AppHandle&, const Window& window) {
  auto state = window.describe();
  if (!state) return failed(state.error());
  // A failed describe() is the answer for every part, so a partial state is never returned.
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
CommandAnswer none_here(const AppHandle&) {
  // Used by activity_name and scene_identifier, both of which always answer null.
  return nullptr;
}

CommandAnswer get_all_windows(const AppHandle& app) {
  return app.window_labels();
}

CommandAnswer available_monitors(const AppHandle& app) {
  Json monitors = Json::array();
  // Monitors are answered in the runtime's order.
  for (const Monitor& monitor : app.runtime().monitors()) monitors.push_back(monitor_json(monitor));
  return monitors;
}

CommandAnswer current_monitor(const AppHandle& app, const Window& window) {
  auto state = window.describe();
  if (!state) return failed(state.error());
  // The list is held in a local so that the pointer monitor_of_window returns into it stays valid
  // while monitor_or_null reads it.
  const auto monitors = app.runtime().monitors();
  return monitor_or_null(monitor_of_window(*state, monitors));
}

CommandAnswer primary_monitor(const AppHandle& app) {
  const auto monitors = app.runtime().monitors();
  return monitor_or_null(primary_monitor_of(monitors));
}

CommandAnswer monitor_from_point(const AppHandle& app, double x, double y) {
  const auto monitors = app.runtime().monitors();
  // A point on no monitor answers null, not a failure.
  return monitor_or_null(monitor_at(x, y, monitors));
}

CommandAnswer cursor_position(const AppHandle& app) {
  auto position = app.runtime().cursor_position();
  // Unlike the monitor lookups, an unknown position is a failure rather than null.
  if (!position) return failed("the pointer's position is unknown");
  return position_json(*position);
}

CommandAnswer internal_toggle_maximize(const AppHandle&, const Window& window) {
  if (auto done = window.toggle_maximize(); !done) return failed(done.error());
  return nullptr;
}

// The `run` of a command that answers one part of the addressed window's state.
template <auto Part>
constexpr auto state_part = &with_arguments<&state_answer<Part>, addressed_window>;

using enum Runs;

// Each command runs at_once. Arguments are read in the order given to with_arguments, so set_theme
// gets `value` first and then the addressed window.
constexpr CommandEntry commands[] = {
    {"set_theme", at_once,
     with_arguments<&set_theme, optional_variant<"value", theme_names>, addressed_window>},
    {"theme", at_once, with_arguments<&theme, addressed_window>},
    {"is_always_on_top", at_once, state_part<&flag<&WindowState::always_on_top>>},
    {"is_closable", at_once, state_part<&flag<&WindowState::closable>>},
    {"is_decorated", at_once, state_part<&flag<&WindowState::decorated>>},
    {"is_enabled", at_once, state_part<&flag<&WindowState::enabled>>},
    {"is_focused", at_once, state_part<&flag<&WindowState::focused>>},
    {"is_fullscreen", at_once, state_part<&flag<&WindowState::fullscreen>>},
    {"is_maximizable", at_once, state_part<&flag<&WindowState::maximizable>>},
    {"is_maximized", at_once, state_part<&flag<&WindowState::maximized>>},
    {"is_minimizable", at_once, state_part<&flag<&WindowState::minimizable>>},
    {"is_minimized", at_once, state_part<&flag<&WindowState::minimized>>},
    {"is_resizable", at_once, state_part<&flag<&WindowState::resizable>>},
    {"is_visible", at_once, state_part<&flag<&WindowState::visible>>},
    {"title", at_once, state_part<&title>},
    {"inner_position", at_once, state_part<&inner_position>},
    {"outer_position", at_once, state_part<&outer_position>},
    {"inner_size", at_once, state_part<&inner_size>},
    {"outer_size", at_once, state_part<&outer_size>},
    {"scale_factor", at_once, state_part<&scale_factor>},
    {"activity_name", at_once, with_arguments<&none_here>},
    {"scene_identifier", at_once, with_arguments<&none_here>},
    {"get_all_windows", at_once, with_arguments<&get_all_windows>},
    {"available_monitors", at_once, with_arguments<&available_monitors>},
    {"current_monitor", at_once, with_arguments<&current_monitor, addressed_window>},
    {"primary_monitor", at_once, with_arguments<&primary_monitor>},
    {"monitor_from_point", at_once,
     with_arguments<&monitor_from_point, required_f64<"x">, required_f64<"y">>},
    {"cursor_position", at_once, with_arguments<&cursor_position>},
    {"internal_toggle_maximize", at_once,
     with_arguments<&internal_toggle_maximize, addressed_window>},
};

}  // namespace

Plugin window_area() {
  return build_or_exit(plugin_over_table(area_name, commands));
}

}  // namespace trellis::areas
