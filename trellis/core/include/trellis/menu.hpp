#pragma once

#include <optional>
#include <string>
#include <vector>

#include "trellis/context.hpp"

namespace trellis {

// A choice of a custom menu item, by the item's id.
struct MenuEvent {
  std::string id;
};

// Items whose action the runtime carries out natively; choosing one sends no menu event.
enum class PredefinedItem { separator, quit, undo, redo, cut, copy, paste, select_all, minimize, close_window };

struct MenuItem {
  std::string id;    // a custom item's id, sent with its menu event; empty for a predefined item
  std::string text;
  std::optional<std::string> accelerator;  // "CmdOrCtrl+Q": the runtime maps CmdOrCtrl to its primary modifier
  std::optional<PredefinedItem> predefined;
  bool enabled = true;

  static MenuItem custom(std::string id, std::string text, std::optional<std::string> accelerator = {});
  static MenuItem native(PredefinedItem item, std::string text, std::optional<std::string> accelerator = {});
  static MenuItem separator() { return native(PredefinedItem::separator, {}); }
};

struct Submenu {
  std::string text;
  std::vector<MenuItem> items;
};

// The application menu bar: its submenus from left to right.
struct Menu {
  std::vector<Submenu> submenus;
};

// The framework's default menu bar: the application submenu (titled with the product name, with
// Quit), Edit and Window. It stands until the application installs its own.
Menu default_menu(const PackageInformation& package);

}  // namespace trellis
