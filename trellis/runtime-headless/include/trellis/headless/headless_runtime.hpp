#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "trellis/runtime.hpp"

namespace trellis::headless {

class HeadlessRuntime;

// A window without a display: records every operation in its runtime's log and keeps the state a
// test asks about. Tests drive its page side with load(), fetch_asset() and close(), and make its
// operations fail with fail_from_now_on().
class HeadlessWindow : public WindowBackend {
 public:
  // The operations a test can make fail, by the name their log entries begin with.
  enum class Operation {
    unminimize,
    show,
    set_focus,
    eval,
    reload,
    set_theme,
    callback,  // run_callback
    toggle_maximize,
    toggle_devtools,
    describe,
  };
  static std::string_view operation_name(Operation operation);

  HeadlessWindow(WindowRequest request, HeadlessRuntime& runtime);

  std::expected<void, Error> unminimize() override;
  std::expected<void, Error> show() override;
  std::expected<void, Error> set_focus() override;
  std::expected<void, Error> eval(const std::string& script) override;
  std::expected<void, Error> reload() override;
  std::expected<void, Error> set_theme(std::optional<Theme> theme) override;
  std::expected<void, Error> run_callback(std::uint32_t id, const std::string& json) override;
  Theme theme() const override;
  std::expected<WindowState, Error> describe() const override;
  // Flips `maximized` when the window may be maximized.
  std::expected<void, Error> toggle_maximize() override;
  // Flips `devtools_open`.
  std::expected<void, Error> toggle_devtools() override;

  // What describe() answers: at first the window's settings (its size, at x and y or 0, at scale
  // 1, the web view filling it); a test may set another state.
  void set_state(WindowState state);

  const WindowRequest& request() const { return request_; }
  const std::string& label() const { return request_.settings.label; }
  std::string url() const;
  std::optional<Theme> theme_set() const;
  std::vector<std::string> scripts() const;
  std::vector<std::pair<std::uint32_t, std::string>> callbacks() const;

  // The page at `url` starts and finishes loading (when the plug-ins allow the navigation).
  bool load(std::string url);
  std::optional<AssetResponse> fetch_asset(std::string_view path) const;
  // The user closes the window.
  void close();
  // From now on the operation fails with this text, as an operation of a window that went away
  // does: it is neither carried out nor logged. The other operations go on as before.
  void fail_from_now_on(Operation operation, std::string text);

 private:
  // The error the operation fails with, if it fails.
  std::optional<Error> refusal(Operation operation) const;
  // Logs the operation ("main: eval SCRIPT"), or gives its refusal.
  std::expected<void, Error> record(Operation operation, std::string_view detail = {});

  WindowRequest request_;
  HeadlessRuntime& runtime_;
  mutable std::mutex mutex_;
  std::string url_;
  std::optional<Theme> theme_;
  WindowState state_;
  bool closed_ = false;
  std::map<Operation, std::string> failing_;
  std::vector<std::string> scripts_;
  std::vector<std::pair<std::uint32_t, std::string>> callbacks_;
};

// A runtime without a display. Main-thread work waits on a queue until the test pumps it; the
// thread that pumps counts as the main thread. Every menu, window and web-view operation is
// recorded in order in log().
class HeadlessRuntime : public Runtime {
 public:
  HeadlessRuntime();

  void post_to_main(std::move_only_function<void()> work) override;
  bool on_main_thread() const override;
  Error run(std::move_only_function<void()> ready) override;
  void quit(int exit_code) override;
  void set_app_menu(const Menu& menu, std::function<void(const MenuEvent&)> on_choice) override;
  std::expected<void, Error> admit_menu_operation(MenuOperation operation,
                                                  std::string_view subject) override;
  std::expected<void, Error> set_window_menu(
      std::string_view window, const Menu& menu,
      std::function<void(const MenuEvent&)> on_choice) override;
  std::expected<void, Error> popup_menu(std::string_view window, const Menu& menu,
                                        std::optional<std::pair<double, double>> position,
                                        std::function<void(const MenuEvent&)> on_choice) override;
  std::expected<std::shared_ptr<WindowBackend>, Error> create_window(
      WindowRequest request) override;
  void set_run_event_listener(std::function<void(const RunEvent&)> listener) override;

  // The system opens the application with these URLs: an `opened` run event, queued for the main
  // thread and logged as "open: URL URL ...".
  void open_urls(std::vector<std::string> urls);
  std::vector<Monitor> monitors() const override;
  std::optional<PhysicalPosition> cursor_position() const override;
  // Hands the bytes to `image_decoder`; without one, refuses them.
  std::expected<DecodedImage, Error> decode_image(
      std::span<const std::uint8_t> bytes) const override;

  // Runs the queued work, including work queued while pumping; returns how many items ran.
  std::size_t pump();
  // Waits up to `timeout` for work to arrive, then pumps.
  std::size_t pump_for(std::chrono::milliseconds timeout);
  // Waits until work for the main thread is queued, and runs none of it.
  void wait_for_work();

  // Operations in the order carried out: "menu: Corvane|Edit|Window", "create main: URL",
  // "main: show", "main: set_theme dark", "main: eval SCRIPT", "main: callback ID JSON", ...
  std::vector<std::string> log() const;
  void append_log(std::string entry);
  std::optional<Menu> menu() const;
  std::optional<Menu> window_menu(const std::string& label) const;
  // The menu operations admitted so far, in order: "create_item settings", "append settings",
  // "create_submenu Corvane", "register_windows_menu Window", "create_menu_bar", "install".
  std::vector<std::string> menu_operations() const;
  // The user chooses a custom menu item of the application menu, a window's menu or the last
  // menu popped up; its listeners hear of it once the main queue is pumped.
  void choose_menu_item(const std::string& id);
  // The user chooses the item of the application menu at this path of labels ({"Edit", "Copy"}),
  // as the GTK runtime carries it out: a standard item does its native action, logged as
  // "native: " + its label, and sends no menu event; a custom item that is enabled is chosen as
  // choose_menu_item() chooses it. A disabled submenu shows no items. False when the menu shows
  // no such item, or the item cannot be chosen.
  bool choose_app_menu_item(const std::vector<std::string>& labels);
  std::shared_ptr<HeadlessWindow> window(const std::string& label) const;
  // The desktop's own theme, which a window without a theme of its own follows.
  Theme desktop_theme = Theme::light;
  // The desktop's displays: one primary 1920 x 1080 display named "headless" unless a test sets
  // others.
  std::vector<Monitor> desktop_monitors{
      Monitor{"headless", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1080}, 1, true}};
  std::optional<PhysicalPosition> pointer;
  std::function<std::expected<DecodedImage, Error>(std::span<const std::uint8_t>)> image_decoder;
  // Makes the next create_window fail with this text.
  std::optional<std::string> fail_next_window;
  // Refuses the menu operation of this index, counted from 0 over the operations asked from now
  // on, with "menu operation refused: " + the operation as menu_operations() shows it.
  std::optional<std::size_t> fail_menu_operation;

 private:
  // Returns once work is queued (or, with `or_quit`, the loop is asked to end) or at the deadline.
  void wait_until_queued(std::optional<std::chrono::steady_clock::time_point> deadline,
                         bool or_quit);

  mutable std::mutex mutex_;
  std::condition_variable work_arrived_;
  std::vector<std::move_only_function<void()>> queue_;
  std::atomic<bool> work_queued_{false};  // queue_ holds work; polled without the lock
  unsigned sleepers_ = 0;                 // threads blocked on work_arrived_
  std::thread::id main_thread_;
  std::atomic<bool> quit_requested_{false};
  std::atomic<int> exit_code_{0};
  std::vector<std::string> log_;
  std::optional<Menu> menu_;
  std::function<void(const MenuEvent&)> on_menu_choice_;
  std::function<void(const RunEvent&)> on_run_event_;
  std::map<std::string, Menu, std::less<>> window_menus_;
  std::vector<std::string> menu_operations_;
  std::size_t menu_operations_asked_ = 0;
  std::map<std::string, std::shared_ptr<HeadlessWindow>> windows_;
};

}  // namespace trellis::headless
