#pragma once

#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "menu_bar.hpp"
#include "signal_connection.hpp"
#include "trellis/glib/holders.hpp"
#include "trellis/runtime.hpp"

namespace trellis::gtk {

// Work for the main thread, run in the order posted: one idle source drains what has been posted
// when it runs, at the priority of the engine's own work for the main thread. Also queued (not run
// at once) when posted on the main thread itself.
class MainQueue : public std::enable_shared_from_this<MainQueue> {
 public:
  void post(std::move_only_function<void()> work);

 private:
  static gboolean drain(gpointer data);
  std::mutex mutex_;
  std::deque<std::move_only_function<void()>> items_;
  bool scheduled_ = false;
};

class GtkRuntime final : public Runtime {
 public:
  GtkRuntime(glib::ObjectPtr<GtkApplication> app, std::string identifier);
  ~GtkRuntime() override;

  void post_to_main(std::move_only_function<void()> work) override;
  bool on_main_thread() const override;
  Error run(std::move_only_function<void()> ready) override;
  void quit(int exit_code) override;
  void set_app_menu(const Menu& menu, std::function<void(const MenuEvent&)> on_choice) override;
  std::expected<std::shared_ptr<WindowBackend>, Error> create_window(
      WindowRequest request) override;
  void set_run_event_listener(std::function<void(const RunEvent&)> listener) override;
  std::vector<Monitor> monitors() const override;
  std::optional<PhysicalPosition> cursor_position() const override;
  std::expected<DecodedImage, Error> decode_image(
      std::span<const std::uint8_t> bytes) const override;

 private:
  // Once GApplication has read the arguments: opens the display, registers the application and,
  // when this process is the primary instance, puts up the menu bar set so far.
  std::expected<void, Error> start_on_display();
  void activate();
  void open(GFile** files, int count);

  glib::ObjectPtr<GtkApplication> app_;
  std::string identifier_;
  std::thread::id main_thread_;
  std::shared_ptr<MainQueue> queue_ = std::make_shared<MainQueue>();
  // Whether the desktop asks for a dark theme, as it stood when the display was opened.
  bool desktop_prefers_dark_ = false;
  std::optional<int> exit_code_;
  std::mutex exit_mutex_;
  std::move_only_function<void()> ready_;
  bool activated_ = false;
  std::function<void(const RunEvent&)> on_run_event_;
  GtkMenuBar menu_bar_{app_.get()};
  std::vector<SignalConnection> signals_;
};

}  // namespace trellis::gtk
