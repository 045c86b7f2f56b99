#include "trellis/headless/headless_runtime.hpp"

#include <cstdlib>

namespace trellis::headless {

HeadlessRuntime::HeadlessRuntime() : main_thread_(std::this_thread::get_id()) {}

void HeadlessRuntime::post_to_main(std::move_only_function<void()> work) {
  {
    std::scoped_lock lock(mutex_);
    queue_.push_back(std::move(work));
  }
  work_arrived_.notify_all();
}

bool HeadlessRuntime::on_main_thread() const {
  std::scoped_lock lock(mutex_);
  return std::this_thread::get_id() == main_thread_;
}

void HeadlessRuntime::run(std::move_only_function<void()> ready) {
  post_to_main(std::move(ready));
  while (!quit_requested_.load()) pump_for(std::chrono::milliseconds(20));
  std::exit(exit_code_.load());
}

void HeadlessRuntime::quit(int exit_code) {
  exit_code_.store(exit_code);
  quit_requested_.store(true);
  work_arrived_.notify_all();
}

void HeadlessRuntime::set_app_menu(const Menu& menu, std::function<void(const MenuEvent&)> on_choice) {
  std::string titles;
  for (const Submenu& submenu : menu.submenus) {
    if (!titles.empty()) titles.push_back('|');
    titles += submenu.text;
  }
  {
    std::scoped_lock lock(mutex_);
    menu_ = menu;
    on_menu_choice_ = std::move(on_choice);
  }
  append_log("menu: " + titles);
}

std::expected<std::shared_ptr<WindowBackend>, Error> HeadlessRuntime::create_window(WindowRequest request) {
  if (fail_next_window) {
    Error error(*fail_next_window);
    fail_next_window.reset();
    return std::unexpected(std::move(error));
  }
  const std::string label = request.settings.label;
  append_log("create " + label + ": " + request.url);
  auto window = std::make_shared<HeadlessWindow>(std::move(request), *this);
  {
    std::scoped_lock lock(mutex_);
    windows_.insert_or_assign(label, window);
  }
  window->load(window->request().url);
  return window;
}

std::vector<Monitor> HeadlessRuntime::monitors() const { return desktop_monitors; }

std::optional<PhysicalPosition> HeadlessRuntime::cursor_position() const { return pointer; }

std::expected<DecodedImage, Error> HeadlessRuntime::decode_image(std::span<const std::uint8_t> bytes) const {
  if (!image_decoder) return std::unexpected(Error("the headless runtime decodes no images"));
  return image_decoder(bytes);
}

std::size_t HeadlessRuntime::pump() {
  std::size_t ran = 0;
  for (;;) {
    std::move_only_function<void()> work;
    {
      std::scoped_lock lock(mutex_);
      main_thread_ = std::this_thread::get_id();
      if (queue_.empty()) return ran;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
    ++ran;
  }
}

std::size_t HeadlessRuntime::pump_for(std::chrono::milliseconds timeout) {
  {
    std::unique_lock lock(mutex_);
    work_arrived_.wait_for(lock, timeout, [&] { return !queue_.empty() || quit_requested_.load(); });
  }
  return pump();
}

std::vector<std::string> HeadlessRuntime::log() const {
  std::scoped_lock lock(mutex_);
  return log_;
}

void HeadlessRuntime::append_log(std::string entry) {
  std::scoped_lock lock(mutex_);
  log_.push_back(std::move(entry));
}

std::optional<Menu> HeadlessRuntime::menu() const {
  std::scoped_lock lock(mutex_);
  return menu_;
}

void HeadlessRuntime::choose_menu_item(const std::string& id) {
  std::function<void(const MenuEvent&)> on_choice;
  {
    std::scoped_lock lock(mutex_);
    on_choice = on_menu_choice_;
  }
  if (on_choice) on_choice(MenuEvent{id});
}

std::shared_ptr<HeadlessWindow> HeadlessRuntime::window(const std::string& label) const {
  std::scoped_lock lock(mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

}  // namespace trellis::headless
