#include "area_commands.hpp"
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "window_answers.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "webview";

// Each window holds one web view, which bears the window's label.
CommandAnswer get_all_webviews(const Invocation& call, const CommandArgs&) {
  Json webviews = Json::array();
  for (const std::string& label : call.webview.app.window_labels()) {
    webviews.push_back({{"label", label}, {"windowLabel", label}});
  }
  return webviews;
}

CommandAnswer webview_position(const Invocation& call, const CommandArgs& args) {
  auto state = target_state(call, args);
  if (!state) return failed(state.error());
  return Json{{"x", state->webview.x}, {"y", state->webview.y}};
}

CommandAnswer webview_size(const Invocation& call, const CommandArgs& args) {
  auto state = target_state(call, args);
  if (!state) return failed(state.error());
  return Json{{"width", state->webview.width}, {"height", state->webview.height}};
}

CommandAnswer internal_toggle_devtools(const Invocation& call, const CommandArgs& args) {
  auto window = target_window(call, args);
  if (!window) return failed(window.error());
  if (auto done = window->toggle_devtools(); !done) return failed(done.error());
  return nullptr;
}

constexpr AreaCommand commands[] = {
    {"get_all_webviews", &get_all_webviews},
    {"webview_position", &webview_position},
    {"webview_size", &webview_size},
    {"internal_toggle_devtools", &internal_toggle_devtools},
};

}  // namespace

Plugin webview_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::areas
