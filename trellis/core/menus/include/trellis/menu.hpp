#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "trellis/context.hpp"
#include "trellis/error.hpp"

namespace trellis {

// A choice of a custom menu item, by the item's id.
struct MenuEvent {
  std::string id;
};

// Standard items: the runtime carries out their action natively; choosing one sends no menu event.
enum class PredefinedItem {
  about,
  separator,
  services,
  hide,
  hide_others,
  show_all,
  quit,
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  fullscreen,
  minimize,
  maximize,
  close_window,
};

// The label a standard item shows when it is given none ("" for the separator).
std::string_view standard_label(PredefinedItem item);

// A key that goes by a name, not by a character of its own.
enum class NamedKey {
  enter,
  tab,
  backspace,
  delete_key,
  escape,
  insert,
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
};

// A function key, F1 to F24.
struct FunctionKey {
  int number = 1;
  friend bool operator==(const FunctionKey&, const FunctionKey&) = default;
};

// The key of an accelerator: a printable ASCII character or the space (a letter in lower case,
// since either case names the same key), a named key, or a function key.
using AcceleratorKey = std::variant<char, NamedKey, FunctionKey>;

// An accelerator as read from "CmdOrCtrl+Shift+R": modifiers, then one key. CmdOrCtrl, Cmd and
// Ctrl all stand for the platform's primary modifier (Control on Linux). Text is read here only;
// a runtime renders the fields.
struct Accelerator {
  bool primary = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  AcceleratorKey key;
  // The text it was read from, as written: what the item was given.
  std::string text;
  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

// The modifiers by the names that accelerator text gives them, in any letter case.
inline constexpr auto accelerator_modifier_names =
    std::to_array<std::pair<std::string_view, bool Accelerator::*>>({
        {"cmdorctrl", &Accelerator::primary},
        {"commandorcontrol", &Accelerator::primary},
        {"ctrl", &Accelerator::primary},
        {"control", &Accelerator::primary},
        {"cmd", &Accelerator::primary},
        {"command", &Accelerator::primary},
        {"shift", &Accelerator::shift},
        {"alt", &Accelerator::alt},
        {"option", &Accelerator::alt},
        {"super", &Accelerator::super},
        {"meta", &Accelerator::super},
    });

// The keys that accelerator text names with a word, in any letter case. Besides these, a key is
// one printable character ("," "R"), or F1 to F24.
inline constexpr auto accelerator_key_names =
    std::to_array<std::pair<std::string_view, AcceleratorKey>>({
        {"enter", NamedKey::enter},
        {"return", NamedKey::enter},
        {"tab", NamedKey::tab},
        {"space", ' '},
        {"backspace", NamedKey::backspace},
        {"delete", NamedKey::delete_key},
        {"escape", NamedKey::escape},
        {"esc", NamedKey::escape},
        {"insert", NamedKey::insert},
        {"up", NamedKey::up},
        {"down", NamedKey::down},
        {"left", NamedKey::left},
        {"right", NamedKey::right},
        {"home", NamedKey::home},
        {"end", NamedKey::end},
        {"pageup", NamedKey::page_up},
        {"pagedown", NamedKey::page_down},
        {"plus", '+'},
        {"minus", '-'},
        {"period", '.'},
    });

// nullopt for text that is not an accelerator; such an item goes without one.
std::optional<Accelerator> parse_accelerator(std::string_view text);

// The key equivalent a standard item has when it is given none: the primary modifier with Q, W
// and M for Quit, Close Window and Minimize, F11 for Full Screen; none for the others. The Edit
// items have none: the web view handles those keys itself, in text fields too.
std::optional<Accelerator> standard_accelerator(PredefinedItem item);

// What the About item's panel shows.
struct AboutMetadata {
  std::string name;
  std::string version;
  std::string authors;
  std::string comments;
  std::optional<WindowIcon> icon;
};

// The kinds of the framework's menu entities; the names are the ones the page uses.
enum class MenuKind { menu, submenu, item, predefined, check, icon };
std::string_view menu_kind_name(MenuKind kind);
// The kind of that name; nullopt for a name no kind has.
std::optional<MenuKind> menu_kind_named(std::string_view name);

// A menu as a runtime renders it: a snapshot of the framework's menu entities, taken each time a
// shown menu is installed or changes.
struct MenuItem {
  MenuKind kind = MenuKind::item;  // never `menu`: a bar is no item of a menu
  std::string id;  // an item's, check item's or icon item's id, sent with its menu event
  std::string text;
  std::optional<Accelerator> accelerator;
  std::optional<PredefinedItem> predefined;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> icon;  // an icon item's icon, by its icon-theme name
  std::optional<AboutMetadata> about;
  bool windows_menu = false;    // a submenu in which the runtime lists the application's windows
  std::vector<MenuItem> items;  // a submenu's

  // `accelerator`: text for parse_accelerator; text that does not parse gives no accelerator.
  static MenuItem custom(std::string id, std::string text,
                         std::optional<std::string> accelerator = {});
  static MenuItem predefined_item(PredefinedItem item, std::string text,
                                  std::optional<std::string> accelerator = {});
  static MenuItem separator() { return predefined_item(PredefinedItem::separator, {}); }
  static MenuItem submenu(std::string text, std::vector<MenuItem> items);
};

// A menu bar (or a menu to pop up): its entries from left to right, normally submenus.
struct Menu {
  std::vector<MenuItem> items;
};

// The framework's default menu bar: the application submenu (titled with the product name, with
// Quit), Edit and Window. It stands until the application installs its own.
Menu default_menu(const PackageInformation& package);

// How deep menus nest: the menus on any path from the top (a bar, or a menu that pops up) down to
// an item, the top counted. Appending what would nest deeper is refused. Far beyond a menu anyone
// can use, and low enough that every walk of a menu, ours and the toolkit's, recurses safely.
inline constexpr std::size_t max_menu_depth = 64;

namespace detail {
struct MenuLinks;
}

class MenuEntity;
using MenuRef = std::shared_ptr<MenuEntity>;

// One entity of the menu layer: a menu bar, a submenu or an item. Entities are shared: the
// framework, the menus that hold one and the page's resource ids keep it alive. An entity may sit
// in several menus, but at most once below any one menu (a native menu item has one parent), so a
// menu shows as many items as there are entities below it. Read and changed on the main thread
// only.
class MenuEntity : public std::enable_shared_from_this<MenuEntity> {
 public:
  MenuEntity(MenuKind kind, std::string id) : kind_(kind), id_(std::move(id)) {}
  MenuEntity(const MenuEntity&) = delete;
  MenuEntity& operator=(const MenuEntity&) = delete;

  MenuKind kind() const { return kind_; }
  const std::string& id() const { return id_; }
  bool holds_items() const { return kind_ == MenuKind::menu || kind_ == MenuKind::submenu; }
  // Changed through insert_menu_item and remove_item only.
  const std::vector<MenuRef>& items() const { return items_; }

  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<Accelerator> accelerator;
  std::optional<PredefinedItem> predefined;
  std::optional<std::string> icon;

  // The first entity below this one, in display order, with the (non-empty) id; nullptr if none.
  MenuRef find(std::string_view id);
  // Takes the item at `position` out of this menu; nullptr when the position is past the end.
  MenuRef remove_item(std::size_t position);

 private:
  friend struct detail::MenuLinks;

  MenuKind kind_;
  std::string id_;
  std::vector<MenuRef> items_;
  // The menus that hold this entity, one entry for each: the way up, for the checks on insertion.
  std::vector<std::weak_ptr<MenuEntity>> holders_;
};

}  // namespace trellis
