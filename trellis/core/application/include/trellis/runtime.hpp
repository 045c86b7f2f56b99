#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trellis/config.hpp"
#include "trellis/error.hpp"
#include "trellis/main_thread.hpp"
#include "trellis/menu.hpp"
#include "trellis/window.hpp"

namespace trellis {

struct RunEvent;
// The menu layer's operations, as a runtime is asked to admit them.
enum class MenuOperation {
  create_item,
  create_submenu,
  append,
  register_windows_menu,
  create_menu_bar,
  install
};
// A display of the desktop, in physical pixels.
struct Monitor {
  std::optional<std::string> name;  // the model as the display reports it, when it does
  PhysicalPosition position;
  PhysicalSize size;
  // The part that windows may take: without panels and docks.
  PhysicalPosition work_area_position;
  PhysicalSize work_area_size;
  double scale_factor = 1;
  bool primary = false;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// The most pixels a decoded image may have (64 MiB of RGBA); larger ones are refused unread.
inline constexpr std::uint64_t max_image_pixels = 16 * 1024 * 1024;

// Decoded pixels: 8-bit RGBA, row by row, without padding.
struct DecodedImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What the framework needs of a platform: the main thread and its loop, the application menu and
// windows with their web views. A runtime lives in its own package (runtime-gtk,
// runtime-headless); nothing in core knows which one runs.
class Runtime : public MainThread {
 public:
  // Runs the event loop on the calling thread, which is the main thread. `ready` runs once, on the
  // loop's first ready event. Returns only when the loop cannot start (no display, ...), with the
  // reason; once it has started, the process exits with the loop's exit code when the loop ends.
  [[nodiscard]] virtual Error run(std::move_only_function<void()> ready) = 0;
  // Ends the event loop with the exit code. Any thread.
  virtual void quit(int exit_code) = 0;

  // Installs the application menu, replacing the one before; choices of custom items reach
  // `on_choice` on the main thread. Called on the main thread.
  virtual void set_app_menu(const Menu& menu, std::function<void(const MenuEvent&)> on_choice) = 0;
  // Asked on the main thread before the menu layer carries out an operation (`subject`: the item's
  // id or label, the submenu's title); a runtime whose menu system cannot take it refuses.
  virtual std::expected<void, Error> admit_menu_operation(MenuOperation operation,
                                                          std::string_view subject) {
    (void)operation;
    (void)subject;
    return {};
  }
  // Gives one window a menu bar of its own in place of the application menu. Main thread.
  virtual std::expected<void, Error> set_window_menu(
      std::string_view window, const Menu& menu, std::function<void(const MenuEvent&)> on_choice) {
    (void)menu;
    (void)on_choice;
    return std::unexpected(
        Error("this runtime has no menu per window (`" + std::string(window) + "`)"));
  }
  // Pops the menu up in the window, at the position (logical pixels) or at the pointer. Main
  // thread.
  virtual std::expected<void, Error> popup_menu(std::string_view window, const Menu& menu,
                                                std::optional<std::pair<double, double>> position,
                                                std::function<void(const MenuEvent&)> on_choice) {
    (void)menu;
    (void)position;
    (void)on_choice;
    return std::unexpected(
        Error("this runtime cannot pop up menus (`" + std::string(window) + "`)"));
  }
  // Makes a window and its web view, which starts loading the request's address. Called on the
  // main thread.
  virtual std::expected<std::shared_ptr<WindowBackend>, Error> create_window(
      WindowRequest request) = 0;
  // Where the platform's run events go (the system opened the application with URLs, ...), on the
  // main thread. Set once, before the loop runs; a platform without such events ignores it.
  virtual void set_run_event_listener(std::function<void(const RunEvent&)>) {}

  // The desktop's displays, and where the pointer is, in physical pixels. Called on the main
  // thread.
  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<PhysicalPosition> cursor_position() const = 0;
  // Decodes an encoded image (a PNG file's bytes). Any thread.
  virtual std::expected<DecodedImage, Error> decode_image(
      std::span<const std::uint8_t> bytes) const = 0;
};

// Makes the runtime of a run; fails when the platform cannot be started (no display, ...).
using RuntimeFactory = std::function<std::expected<std::unique_ptr<Runtime>, Error>(
    const ApplicationConfiguration& config)>;

}  // namespace trellis
