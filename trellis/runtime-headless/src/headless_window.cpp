/*
 * Simulates one window for the headless runtime. Each operation is checked against a closed flag
 * and a table of refusals set by tests before it is logged through the runtime. Accepted scripts,
 * callbacks, the theme and the window state are kept so tests can read them back. Navigation,
 * page-load, asset and destroyed events go to the hooks of the request the window was made from.
 */
#include "trellis/headless/headless_runtime.hpp"
#include "trellis/main_thread.hpp"

namespace trellis::headless {

namespace {

// A window is focused only if it is both visible and asked for focus. A missing x or y becomes 0.
// The inner and outer geometry start out equal, and the webview fills the whole window from the
// origin.
WindowState initial_state(const WindowSettings& settings) {
  WindowState state;
  state.title = settings.title;
  state.always_on_top = settings.always_on_top;
  state.closable = settings.closable;
  state.decorated = settings.decorations;
  state.focused = settings.visible && settings.focus;
  state.fullscreen = settings.fullscreen;
  state.maximizable = settings.maximizable;
  state.maximized = settings.maximized;
  state.minimizable = settings.minimizable;
  state.resizable = settings.resizable;
  state.visible = settings.visible;
  const PhysicalPosition at{static_cast<std::int32_t>(settings.x.value_or(0)),
                            static_cast<std::int32_t>(settings.y.value_or(0))};
  const PhysicalSize size{static_cast<std::uint32_t>(settings.width),
                          static_cast<std::uint32_t>(settings.height)};
  state.inner_position = state.outer_position = at;
  state.inner_size = state.outer_size = size;
  state.webview = LogicalBounds{0, 0, settings.width, settings.height};
  return state;
}

}  // namespace

HeadlessWindow::HeadlessWindow(WindowRequest request, HeadlessRuntime& runtime)
    : request_(std::move(request)),
      runtime_(runtime),
      theme_(request_.settings.theme),
      state_(initial_state(request_.settings)) {}

std::string_view HeadlessWindow::operation_name(Operation operation) {
  switch (operation) {
    case Operation::unminimize:
      return "unminimize";
    case Operation::show:
      return "show";
    case Operation::set_focus:
      return "set_focus";
    case Operation::eval:
      return "eval";
    case Operation::reload:
      return "reload";
    case Operation::set_theme:
      return "set_theme";
    case Operation::callback:
      return "callback";
    case Operation::toggle_maximize:
      return "toggle_maximize";
    case Operation::toggle_devtools:
      return "toggle_devtools";
    case Operation::describe:
      return "describe";
  }
  return "";
}

// A closed window refuses every operation with its own text, ahead of any refusal set by
// fail_from_now_on.
std::optional<Error> HeadlessWindow::refusal(Operation operation) const {
  std::scoped_lock lock(mutex_);
  if (closed_) return Error("window `" + label() + "` is closed");
  if (auto failing = failing_.find(operation); failing != failing_.end())
    return Error(failing->second);
  return std::nullopt;
}

// A refused operation returns its error before anything is logged. An accepted one logs as "label:
// name detail", so eval("1") on window "main" logs "main: eval 1".
std::expected<void, Error> HeadlessWindow::record(Operation operation, std::string_view detail) {
  if (auto refused = refusal(operation)) return std::unexpected(std::move(*refused));
  std::string entry = label() + ": " + std::string(operation_name(operation));
  if (!detail.empty()) entry.append(" ").append(detail);
  runtime_.append_log(std::move(entry));
  return {};
}

std::expected<void, Error> HeadlessWindow::unminimize() {
  TRELLIS_ASSERT_MAIN_THREAD(runtime_);
  return record(Operation::unminimize);
}
std::expected<void, Error> HeadlessWindow::show() {
  TRELLIS_ASSERT_MAIN_THREAD(runtime_);
  return record(Operation::show);
}
std::expected<void, Error> HeadlessWindow::set_focus() {
  TRELLIS_ASSERT_MAIN_THREAD(runtime_);
  return record(Operation::set_focus);
}

std::expected<void, Error> HeadlessWindow::eval(const std::string& script) {
  TRELLIS_ASSERT_MAIN_THREAD(runtime_);
  if (auto done = record(Operation::eval, script); !done) return done;
  std::scoped_lock lock(mutex_);
  scripts_.push_back(script);
  return {};
}

// Reloads the current URL through load, so the navigation hook may veto it and page_load fires
// again.
std::expected<void, Error> HeadlessWindow::reload() {
  TRELLIS_ASSERT_MAIN_THREAD(runtime_);
  if (auto done = record(Operation::reload); !done) return done;
  load(url());
  return {};
}

std::expected<void, Error> HeadlessWindow::set_theme(std::optional<Theme> theme) {
  TRELLIS_ASSERT_MAIN_THREAD(runtime_);
  // Any theme other than dark is logged as "light".
  const char* name = !theme ? "none" : *theme == Theme::dark ? "dark" : "light";
  if (auto done = record(Operation::set_theme, name); !done) return done;
  std::scoped_lock lock(mutex_);
  theme_ = theme;
  return {};
}

std::expected<void, Error> HeadlessWindow::run_callback(std::uint32_t id, const std::string& json) {
  TRELLIS_ASSERT_MAIN_THREAD(runtime_);
  if (auto done = record(Operation::callback, std::to_string(id) + " " + json); !done) return done;
  std::scoped_lock lock(mutex_);
  callbacks_.emplace_back(id, json);
  return {};
}

// With no theme set on the window, the runtime's desktop_theme is used; theme_set gives the
// unresolved value.
Theme HeadlessWindow::theme() const {
  std::scoped_lock lock(mutex_);
  return theme_.value_or(runtime_.desktop_theme);
}

std::expected<WindowState, Error> HeadlessWindow::describe() const {
  TRELLIS_ASSERT_MAIN_THREAD(runtime_);
  if (auto refused = refusal(Operation::describe)) return std::unexpected(std::move(*refused));
  std::scoped_lock lock(mutex_);
  return state_;
}

// The toggle is logged even when it changes nothing: state flips only if the window is both
// maximizable and resizable.
std::expected<void, Error> HeadlessWindow::toggle_maximize() {
  TRELLIS_ASSERT_MAIN_THREAD(runtime_);
  if (auto done = record(Operation::toggle_maximize); !done) return done;
  std::scoped_lock lock(mutex_);
  if (state_.maximizable && state_.resizable) state_.maximized = !state_.maximized;
  return {};
}

std::expected<void, Error> HeadlessWindow::toggle_devtools() {
  TRELLIS_ASSERT_MAIN_THREAD(runtime_);
  if (auto done = record(Operation::toggle_devtools); !done) return done;
  std::scoped_lock lock(mutex_);
  state_.devtools_open = !state_.devtools_open;
  return {};
}

// Replaces the whole state directly, with no refusal check and no log entry.
void HeadlessWindow::set_state(WindowState state) {
  std::scoped_lock lock(mutex_);
  state_ = std::move(state);
}

std::string HeadlessWindow::url() const {
  std::scoped_lock lock(mutex_);
  return url_;
}

std::optional<Theme> HeadlessWindow::theme_set() const {
  std::scoped_lock lock(mutex_);
  return theme_;
}

std::vector<std::string> HeadlessWindow::scripts() const {
  std::scoped_lock lock(mutex_);
  return scripts_;
}

std::vector<std::pair<std::uint32_t, std::string>> HeadlessWindow::callbacks() const {
  std::scoped_lock lock(mutex_);
  return callbacks_;
}

// When the navigation hook returns false, url_ is left as it was, page_load is not called and the
// result is false. Otherwise page_load gets started and then finished in one call, with no work
// queued in between.
bool HeadlessWindow::load(std::string url) {
  if (request_.hooks.navigation && !request_.hooks.navigation(url)) return false;
  {
    std::scoped_lock lock(mutex_);
    url_ = url;
  }
  if (request_.hooks.page_load) {
    request_.hooks.page_load(url, PageLoadStage::started);
    request_.hooks.page_load(url, PageLoadStage::finished);
  }
  return true;
}

std::optional<AssetResponse> HeadlessWindow::fetch_asset(std::string_view path) const {
  return request_.hooks.asset ? request_.hooks.asset(path) : std::nullopt;
}

// A refusal lasts until it is replaced. A second call for the same operation changes only its
// text.
void HeadlessWindow::fail_from_now_on(Operation operation, std::string text) {
  std::scoped_lock lock(mutex_);
  failing_.insert_or_assign(operation, std::move(text));
}

// Only the first close logs and runs the destroyed hook; later calls return at once.
void HeadlessWindow::close() {
  {
    std::scoped_lock lock(mutex_);
    if (closed_) return;
    closed_ = true;
  }
  runtime_.append_log(label() + ": closed");
  if (request_.hooks.destroyed) request_.hooks.destroyed();
}

}  // namespace trellis::headless
