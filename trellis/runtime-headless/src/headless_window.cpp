#include "trellis/headless/headless_runtime.hpp"

namespace trellis::headless {

HeadlessWindow::HeadlessWindow(WindowRequest request, HeadlessRuntime& runtime)
    : request_(std::move(request)), runtime_(runtime), theme_(request_.settings.theme) {}

std::expected<void, Error> HeadlessWindow::record(std::string operation) {
  {
    std::scoped_lock lock(mutex_);
    if (closed_) return std::unexpected(Error("window `" + label() + "` is closed"));
  }
  runtime_.append_log(label() + ": " + std::move(operation));
  return {};
}

std::expected<void, Error> HeadlessWindow::unminimize() { return record("unminimize"); }
std::expected<void, Error> HeadlessWindow::show() { return record("show"); }
std::expected<void, Error> HeadlessWindow::set_focus() { return record("set_focus"); }

std::expected<void, Error> HeadlessWindow::eval(const std::string& script) {
  if (auto done = record("eval " + script); !done) return done;
  std::scoped_lock lock(mutex_);
  scripts_.push_back(script);
  return {};
}

std::expected<void, Error> HeadlessWindow::reload() {
  if (auto done = record("reload"); !done) return done;
  load(url());
  return {};
}

std::expected<void, Error> HeadlessWindow::set_theme(std::optional<Theme> theme) {
  const char* name = !theme ? "none" : *theme == Theme::dark ? "dark" : "light";
  if (auto done = record(std::string("set_theme ") + name); !done) return done;
  std::scoped_lock lock(mutex_);
  theme_ = theme;
  return {};
}

std::expected<void, Error> HeadlessWindow::run_callback(std::uint32_t id, const std::string& json) {
  if (auto done = record("callback " + std::to_string(id) + " " + json); !done) return done;
  std::scoped_lock lock(mutex_);
  callbacks_.emplace_back(id, json);
  return {};
}

Theme HeadlessWindow::theme() const {
  std::scoped_lock lock(mutex_);
  return theme_.value_or(runtime_.desktop_theme);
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
