/*
 * Serves the "webview" area's commands: listing the web views, the addressed window's web view
 * position and size, and toggling its developer tools. Each handler takes the application handle
 * and, where it needs one, the window that addressed_window resolves from the call, and answers
 * JSON or a failure. The commands table binds each key to its handler through with_arguments, and
 * webview_area turns that table into the area's plugin.
 */
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "window_answers.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "webview";

// Each window holds one web view, which bears the window's label.
CommandAnswer get_all_webviews(const AppHandle& app) {
  // An application with no windows answers an empty array, not null.
  Json webviews = Json::array();
  for (const std::string& label : app.window_labels()) {
    webviews.push_back({{"label", label}, {"windowLabel", label}});
  }
  return webviews;
}

CommandAnswer webview_position(const AppHandle&, const Window& window) {
  auto state = window.describe();
  if (!state) return failed(state.error());
  // Both coordinates come from one describe() snapshot, so x and y always belong to the same
  // moment.
  return Json{{"x", state->webview.x}, {"y", state->webview.y}};
}

CommandAnswer webview_size(const AppHandle&, const Window& window) {
  auto state = window.describe();
  if (!state) return failed(state.error());
  return Json{{"width", state->webview.width}, {"height", state->webview.height}};
}

CommandAnswer internal_toggle_devtools(const AppHandle&, const Window& window) {
  // A refusal from the window becomes the command's failure; success answers JSON null.
  if (auto done = window.toggle_devtools(); !done) return failed(done.error());
  return nullptr;
}

using enum Runs;

constexpr CommandEntry commands[] = {
    {"get_all_webviews", at_once, with_arguments<&get_all_webviews>},
    {"webview_position", at_once, with_arguments<&webview_position, addressed_window>},
    {"webview_size", at_once, with_arguments<&webview_size, addressed_window>},
    {"internal_toggle_devtools", at_once,
     with_arguments<&internal_toggle_devtools, addressed_window>},
};

}  // namespace

Plugin webview_area() {
  return build_or_exit(plugin_over_table(area_name, commands));
}

}  // namespace trellis::areas
