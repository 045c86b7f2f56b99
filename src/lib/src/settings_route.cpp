#include "corvane_os_lib/settings_route.hpp"

#include "trellis/window.hpp"

namespace corvane_os_lib {

void open_settings(const trellis::AppHandle& app) {
  auto window = app.get_window("main");
  if (!window) return;
  // Restored, shown and focused before the page changes its route; the route before the event.
  (void)window->unminimize();
  (void)window->show();
  (void)window->set_focus();
  (void)window->eval("location.hash = '#/settings'");
  (void)app.emit("corvane://settings", nullptr);
}

void handle_menu_event(const trellis::AppHandle& app, const trellis::MenuEvent& event) {
  if (event.id == "reload") {
    if (auto window = app.get_window("main")) (void)window->reload();
  } else if (event.id == "settings") {
    open_settings(app);
  }
}

}  // namespace corvane_os_lib
