#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trellis/app_handle.hpp"
#include "trellis/error.hpp"
#include "trellis/menu.hpp"

namespace trellis {

// The snapshot of an entity as runtimes take it, with standard labels and the About panel filled
// in from the application's package information.
MenuItem snapshot_item(const AppHandle& app, const MenuEntity& entity);
Menu snapshot_menu(const AppHandle& app, const MenuEntity& menu);

// The operations of the menu layer. Each runs on the main thread: called elsewhere it is carried
// there and waited for. Once the application shuts down, one called elsewhere is refused, since
// the main thread then waits for the other threads. The runtime may refuse any of them
// (Runtime::admit_menu_operation); the error is handed back.
std::expected<MenuRef, Error> create_menu_item(const AppHandle& app, std::string id,
                                               std::string text, bool enabled,
                                               std::optional<std::string> accelerator);
std::expected<MenuRef, Error> create_check_item(const AppHandle& app, std::string id,
                                                std::string text, bool enabled, bool checked,
                                                std::optional<std::string> accelerator);
std::expected<MenuRef, Error> create_icon_item(const AppHandle& app, std::string id,
                                               std::string text, bool enabled,
                                               std::optional<std::string> icon,
                                               std::optional<std::string> accelerator);
// Without a label the item shows standard_label(item).
std::expected<MenuRef, Error> create_predefined_item(const AppHandle& app, PredefinedItem item,
                                                     std::optional<std::string> label);
// Appends the items one by one; the first failed append ends it with that error.
std::expected<MenuRef, Error> create_submenu(const AppHandle& app, std::string text, bool enabled,
                                             const std::vector<MenuRef>& items);
std::expected<MenuRef, Error> create_menu_bar(const AppHandle& app,
                                              const std::vector<MenuRef>& items);
// Inserts at `position` (appends when it is past the end). Refuses an item into something that is
// not a menu or submenu, an item that holds the menu (a menu that would contain itself), an item
// that would then appear twice below some menu, and one that would nest menus deeper than
// max_menu_depth.
std::expected<void, Error> insert_menu_item(const AppHandle& app, const MenuRef& menu,
                                            const MenuRef& item, std::size_t position);
std::expected<void, Error> append_menu_item(const AppHandle& app, const MenuRef& menu,
                                            const MenuRef& item);
// Registers the submenu as the menu in which the application's open windows are listed.
std::expected<void, Error> set_as_windows_menu(const AppHandle& app, const MenuRef& submenu);
// Installs the bar as the application menu, shown in every window of the application, and gives
// the bar it replaced (nullptr for the framework's default bar or none).
std::expected<MenuRef, Error> install_app_menu(const AppHandle& app, const MenuRef& bar);
// The bar as the menu of one window only; gives the window's menu it replaced.
std::expected<MenuRef, Error> install_window_menu(const AppHandle& app, std::string_view window,
                                                  const MenuRef& bar);
// Shows the menu as a context menu in the window, at the position or the pointer.
std::expected<void, Error> popup_menu(const AppHandle& app, std::string_view window,
                                      const MenuRef& menu,
                                      std::optional<std::pair<double, double>> position);
// After an entity that may be shown has changed: the shown menus are rendered again. Main thread.
void refresh_menus(const AppHandle& app);

// The framework's default bar, as entities.
MenuRef default_menu_entities(const AppHandle& app);

}  // namespace trellis
