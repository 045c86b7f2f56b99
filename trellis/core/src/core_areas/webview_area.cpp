/*
 * Answers the page's web view queries. It lists the web views, reads the position or size of the
 * target window's web view from its state, and toggles its developer tools. Each web view is
 * reported under its window's label. When the target window cannot be found, or the toggle fails,
 * the call is rejected with the error text.
 */
#include "../app_state.hpp"
#include "../core_areas.hpp"
#include "area_commands.hpp"
#include "window_answers.hpp"

namespace trellis::detail {
namespace {

constexpr std::string_view area_name = "webview";

// Each window holds one web view, which bears the window's label.
InvokeResponse get_all_webviews(const Invocation& call, const CommandArgs&) {
  Json webviews = Json::array();
  for (const std::string& label : call.webview.app.internals().windows.labels()) {
    webviews.push_back({{"label", label}, {"windowLabel", label}});
  }
  return answer(webviews);
}

// Position and size come from the target window's stored state, not from a fresh query.
InvokeResponse webview_position(const Invocation& call, const CommandArgs& args) {
  auto state = target_state(call, args);
  if (!state) return InvokeResponse::reject_text(state.error());
  return answer(Json{{"x", state->webview.x}, {"y", state->webview.y}});
}

InvokeResponse webview_size(const Invocation& call, const CommandArgs& args) {
  auto state = target_state(call, args);
  if (!state) return InvokeResponse::reject_text(state.error());
  return answer(Json{{"width", state->webview.width}, {"height", state->webview.height}});
}

InvokeResponse internal_toggle_devtools(const Invocation& call, const CommandArgs& args) {
  auto window = target_window(call, args);
  if (!window) return InvokeResponse::reject_text(window.error());
  if (auto done = window->toggle_devtools(); !done)
    return InvokeResponse::reject_text(done.error().text());
  // A successful toggle answers null.
  return null_answer();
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

}  // namespace trellis::detail
