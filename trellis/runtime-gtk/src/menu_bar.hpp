#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "signal_connection.hpp"
#include "trellis/glib/holders.hpp"
#include "trellis/menu.hpp"

namespace trellis::gtk {

// The application menu: one GMenu model that every window of the application shows above its
// content, and the application's actions that its items activate. The standard items' actions
// are added when the bar is made and stay; a custom item's action lasts as long as the menu it
// was rendered for. Main thread.
class GtkMenuBar {
 public:
  // `app` outlives the bar.
  explicit GtkMenuBar(GtkApplication* app);
  GtkMenuBar(const GtkMenuBar&) = delete;
  GtkMenuBar& operator=(const GtkMenuBar&) = delete;

  // Shows the menu in place of the one before; choices of its custom items go to `on_choice`.
  // GTK takes a menu bar only from a registered application: until then the menu is kept for
  // render_again. A remote instance shows none.
  void set(const Menu& menu, std::function<void(const MenuEvent&)> on_choice);
  // Renders the menu set last again: once the application is registered, and when a window has
  // been made (the windows menu lists it).
  void render_again();

 private:
  void add_native_actions();
  void clear_menu_actions();
  void append_items(GMenu* menu, const std::vector<MenuItem>& items, bool windows_menu);
  std::string add_custom_action(const MenuItem& item);

  GtkApplication* app_;
  std::function<void(const MenuEvent&)> on_choice_;
  std::optional<Menu> menu_;
  glib::ObjectPtr<GMenu> model_;
  std::optional<AboutMetadata> about_;  // of the About item of the menu shown
  std::vector<std::string> menu_actions_;
  std::vector<std::string> accelerated_actions_;
  std::vector<SignalConnection> menu_signals_;
  std::vector<SignalConnection> native_signals_;
};

}  // namespace trellis::gtk
