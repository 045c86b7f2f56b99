/*
 * Window runs each operation against its backend on the main thread: at once when the caller is
 * already there, otherwise posted to the main thread's queue. A posted closure captures backend_
 * by value and drops the operation's result, so an off-thread caller gets success once the
 * operation is queued. describe returns data, so it refuses off the main thread rather than
 * queueing.
 */
#include "trellis/window.hpp"

namespace trellis {

std::expected<void, Error> Window::on_main(
    std::move_only_function<std::expected<void, Error>(WindowBackend&)> op) const {
  // On the main thread, the operation's own result, error included, reaches the caller.
  if (main_thread_->on_main_thread()) return op(*backend_);
  main_thread_->post_to_main(
      [backend = backend_, op = std::move(op)]() mutable { (void)op(*backend); });
  return {};
}

std::expected<void, Error> Window::unminimize() const {
  return on_main([](WindowBackend& w) { return w.unminimize(); });
}
std::expected<void, Error> Window::show() const {
  return on_main([](WindowBackend& w) { return w.show(); });
}
std::expected<void, Error> Window::set_focus() const {
  return on_main([](WindowBackend& w) { return w.set_focus(); });
}
std::expected<void, Error> Window::eval(std::string script) const {
  return on_main([script = std::move(script)](WindowBackend& w) { return w.eval(script); });
}
std::expected<void, Error> Window::reload() const {
  return on_main([](WindowBackend& w) { return w.reload(); });
}
std::expected<void, Error> Window::set_theme(std::optional<Theme> theme) const {
  return on_main([theme](WindowBackend& w) { return w.set_theme(theme); });
}
std::expected<void, Error> Window::run_callback(std::uint32_t id, std::string json) const {
  return on_main(
      [id, json = std::move(json)](WindowBackend& w) { return w.run_callback(id, json); });
}

std::expected<void, Error> Window::toggle_maximize() const {
  return on_main([](WindowBackend& w) { return w.toggle_maximize(); });
}
std::expected<void, Error> Window::toggle_devtools() const {
  return on_main([](WindowBackend& w) { return w.toggle_devtools(); });
}

std::expected<WindowState, Error> Window::describe() const {
  // A read cannot be queued and answered later, so off the main thread the call fails with an
  // error naming the window's label.
  if (!main_thread_->on_main_thread()) {
    return std::unexpected(
        Error("the state of window `" + label_ + "` is read on the main thread only"));
  }
  return backend_->describe();
}

}  // namespace trellis
