/*
 * Builds menu item values and the application's default menu bar. The default bar has three
 * submenus: one named after the package with Quit, an Edit submenu, and a Window submenu.
 */
#include "trellis/menu.hpp"

namespace trellis {

// A custom item has an id and no predefined action.
MenuItem MenuItem::custom(std::string id, std::string text, std::optional<std::string> accelerator) {
  return {std::move(id), std::move(text), std::move(accelerator), std::nullopt, true};
}

// A native item has an empty id; it is known by its predefined action.
MenuItem MenuItem::native(PredefinedItem item, std::string text, std::optional<std::string> accelerator) {
  return {{}, std::move(text), std::move(accelerator), item, true};
}

Menu default_menu(const PackageInformation& package) {
  // Edit items carry no accelerator: the web view handles those keys itself, in text fields too.
  return Menu{{
      Submenu{package.name, {MenuItem::native(PredefinedItem::quit, "Quit " + package.name, "CmdOrCtrl+Q")}},
      Submenu{"Edit",
              {MenuItem::native(PredefinedItem::undo, "Undo"), MenuItem::native(PredefinedItem::redo, "Redo"),
               MenuItem::separator(), MenuItem::native(PredefinedItem::cut, "Cut"),
               MenuItem::native(PredefinedItem::copy, "Copy"), MenuItem::native(PredefinedItem::paste, "Paste"),
               MenuItem::native(PredefinedItem::select_all, "Select All")}},
      Submenu{"Window",
              {MenuItem::native(PredefinedItem::minimize, "Minimize", "CmdOrCtrl+M"), MenuItem::separator(),
               MenuItem::native(PredefinedItem::close_window, "Close Window", "CmdOrCtrl+W")}},
  }};
}

}  // namespace trellis
