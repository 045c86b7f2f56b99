// The page's menu commands. Entities travel as resource ids (rid numbers of the menu registry);
// arguments are flat objects:
//   new {kind, id?, text?, enabled?, checked?, accelerator?, item?, icon?, items?: [rid]}
//       -> [rid, id]; kind: "Menu" | "Submenu" | "MenuItem" | "Predefined" | "Check" | "Icon";
//       item (Predefined): "About", "Separator", "Services", "Hide", "HideOthers", "ShowAll",
//       "Quit", "Undo", "Redo", "Cut", "Copy", "Paste", "SelectAll", "Fullscreen", "Minimize",
//       "Maximize", "CloseWindow"
//   append, prepend {rid, items: [rid]}; insert {rid, items: [rid], position}
//   remove {rid, item: rid}; remove_at {rid, position} -> [rid, kind] | null
//   items {rid} -> [[rid, kind]]; get {rid, id} -> [rid, kind] | null
//   text, is_enabled, is_checked {rid}; set_text {rid, text}; set_enabled {rid, enabled};
//   set_checked {rid, checked}; set_accelerator {rid, accelerator: text | null};
//   set_icon {rid, icon: icon-theme name | null}
//   popup {rid, window?, x?, y?} (window: the calling one when absent)
//   set_as_app_menu {rid} -> the bar it replaced, [rid, "Menu"] | null
//   set_as_window_menu {rid, window?} -> the window's bar it replaced | null
//   create_default {} -> [rid, "Menu"]
#include <array>
#include <utility>

#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/argument_reader.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/menu.hpp"
#include "trellis/menu_operations.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "menu";

constexpr std::array<std::pair<std::string_view, PredefinedItem>, 17> predefined_names{{
    {"About", PredefinedItem::about},
    {"Separator", PredefinedItem::separator},
    {"Services", PredefinedItem::services},
    {"Hide", PredefinedItem::hide},
    {"HideOthers", PredefinedItem::hide_others},
    {"ShowAll", PredefinedItem::show_all},
    {"Quit", PredefinedItem::quit},
    {"Undo", PredefinedItem::undo},
    {"Redo", PredefinedItem::redo},
    {"Cut", PredefinedItem::cut},
    {"Copy", PredefinedItem::copy},
    {"Paste", PredefinedItem::paste},
    {"SelectAll", PredefinedItem::select_all},
    {"Fullscreen", PredefinedItem::fullscreen},
    {"Minimize", PredefinedItem::minimize},
    {"Maximize", PredefinedItem::maximize},
    {"CloseWindow", PredefinedItem::close_window},
}};

std::expected<std::uint32_t, std::string> read_rid(const Json& value) {
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > UINT32_MAX) {
    return std::unexpected(invalid_type_message(value, "a resource id"));
  }
  return value.get<std::uint32_t>();
}

// The menu entity that the argument `Key` names by its resource id.
template <ArgumentKey Key>
struct menu_entity {
  static std::expected<MenuRef, CommandError> read(const CommandCall& call) {
    auto rid = call.args.required_u32(Key.view());
    if (!rid) return std::unexpected(std::move(rid.error()));
    MenuRef found = call.webview.app.menu_entity(*rid);
    if (!found) return failed("no menu entity with the resource id " + std::to_string(*rid));
    return found;
  }
};

// The entity under `rid`, which must hold items: a menu or a submenu.
struct item_holder {
  static std::expected<MenuRef, CommandError> read(const CommandCall& call) {
    auto found = menu_entity<"rid">::read(call);
    if (found && !(*found)->holds_items()) {
      return failed("a " + std::string(menu_kind_name((*found)->kind())) + " holds no items");
    }
    return found;
  }
};

constexpr std::string_view only_check_items = "only a check item is checked";
constexpr std::string_view only_icon_items = "only an icon item has an icon";

// The entity under `rid`, which must be of the kind `Kind`; `Refusal` says so.
template <MenuKind Kind, const std::string_view& Refusal>
struct entity_of_kind {
  static std::expected<MenuRef, CommandError> read(const CommandCall& call) {
    auto found = menu_entity<"rid">::read(call);
    if (found && (*found)->kind() != Kind) return failed(std::string(Refusal));
    return found;
  }
};
using check_item = entity_of_kind<MenuKind::check, only_check_items>;
using icon_item = entity_of_kind<MenuKind::icon, only_icon_items>;

// The entities that the list `items` names by their resource ids.
struct menu_items {
  static std::expected<std::vector<MenuRef>, CommandError> read(const CommandCall& call) {
    auto rids = call.args.required_records("items", &read_rid);
    if (!rids) return std::unexpected(std::move(rids.error()));
    std::vector<MenuRef> found;
    for (std::uint32_t rid : *rids) {
      MenuRef item = call.webview.app.menu_entity(rid);
      if (!item) return failed("no menu entity with the resource id " + std::to_string(rid));
      found.push_back(std::move(item));
    }
    return found;
  }
};

// A new menu's or submenu's items: none unless `items` is a list.
struct first_items {
  static std::expected<std::vector<MenuRef>, CommandError> read(const CommandCall& call) {
    if (!call.args.optional_value("items").value_or(Json()).is_array()) {
      return std::vector<MenuRef>{};
    }
    return menu_items::read(call);
  }
};

// The window a menu is for: the one `window` names, else the calling one (also when `window` is
// not a text).
struct menu_window {
  static std::expected<std::string, CommandError> read(const CommandCall& call) {
    auto label = call.args.optional_string("window");
    return label && *label ? **label : call.webview.window_label;
  }
};

// `kind`, the name of an entity's kind.
struct entity_kind {
  static std::expected<MenuKind, CommandError> read(const CommandCall& call) {
    auto name = call.args.required_string("kind");
    if (!name) return std::unexpected(std::move(name.error()));
    const auto kind = menu_kind_named(*name);
    if (!kind) return failed("unknown menu kind `" + *name + "`");
    return *kind;
  }
};

// `item`, the name of a predefined item.
struct predefined_item {
  static std::expected<PredefinedItem, CommandError> read(const CommandCall& call) {
    auto name = call.args.required_string("item");
    if (!name) return std::unexpected(std::move(name.error()));
    const auto known = std::ranges::find(predefined_names, *name,
                                         &std::pair<std::string_view, PredefinedItem>::first);
    if (known == predefined_names.end()) return failed("unknown predefined item `" + *name + "`");
    return known->second;
  }
};

// [rid, kind name] of an entity, null for none.
Json reference(const AppHandle& app, const MenuRef& entity) {
  if (!entity) return nullptr;
  return Json::array({app.menu_entity_rid(entity), std::string(menu_kind_name(entity->kind()))});
}

CommandAnswer refreshed(const AppHandle& app) {
  refresh_menus(app);
  return nullptr;
}

using Text = std::optional<std::string>;
using Flag = std::optional<bool>;

// Only a menu or submenu reads `items`, only a predefined item `item`.
CommandAnswer make_entity(const AppHandle& app, MenuKind kind, const Text& id, const Text& text,
                          Flag enabled, Flag checked, Text accelerator, Text icon,
                          const Deferred<first_items>& first,
                          const Deferred<predefined_item>& item) {
  std::expected<MenuRef, Error> made = std::unexpected(Error(""));
  switch (kind) {
    case MenuKind::menu:
    case MenuKind::submenu: {
      auto items = first.read();
      if (!items) return std::unexpected(std::move(items.error()));
      made = kind == MenuKind::menu
                 ? create_menu_bar(app, *items)
                 : create_submenu(app, text.value_or(""), enabled.value_or(true), *items);
      break;
    }
    case MenuKind::predefined: {
      auto predefined = item.read();
      if (!predefined) return std::unexpected(std::move(predefined.error()));
      made = create_predefined_item(app, *predefined, text);
      break;
    }
    case MenuKind::item:
    case MenuKind::check:
    case MenuKind::icon: {
      // An item made without an id is known by a resource id, taken now.
      std::string item_id = id ? *id : std::to_string(app.reserve_menu_rid());
      if (kind == MenuKind::item) {
        made = create_menu_item(app, item_id, text.value_or(""), enabled.value_or(true),
                                std::move(accelerator));
      } else if (kind == MenuKind::check) {
        made = create_check_item(app, item_id, text.value_or(""), enabled.value_or(true),
                                 checked.value_or(false), std::move(accelerator));
      } else {
        made = create_icon_item(app, item_id, text.value_or(""), enabled.value_or(true),
                                std::move(icon), std::move(accelerator));
      }
      break;
    }
  }
  if (!made) return failed(made.error());
  return Json::array({app.menu_entity_rid(*made), (*made)->id()});
}

CommandAnswer insert_items(const AppHandle& app, const MenuRef& menu,
                           const std::vector<MenuRef>& items, std::optional<std::size_t> at) {
  std::size_t position = at.value_or(menu->items().size());
  for (const MenuRef& item : items) {
    if (auto inserted = insert_menu_item(app, menu, item, position); !inserted) {
      refresh_menus(app);
      return failed(inserted.error());
    }
    ++position;
  }
  return refreshed(app);
}

CommandAnswer remove_item_at(const AppHandle& app, const MenuRef& menu, std::size_t position) {
  MenuRef removed = menu->remove_item(position);
  if (!removed) return nullptr;
  refresh_menus(app);
  return reference(app, removed);
}

CommandAnswer append(const AppHandle& app, const MenuRef& menu, const std::vector<MenuRef>& items) {
  return insert_items(app, menu, items, std::nullopt);
}

CommandAnswer prepend(const AppHandle& app, const MenuRef& menu,
                      const std::vector<MenuRef>& items) {
  return insert_items(app, menu, items, 0);
}

CommandAnswer insert(const AppHandle& app, std::uint32_t position, const MenuRef& menu,
                     const std::vector<MenuRef>& items) {
  return insert_items(app, menu, items, position);
}

CommandAnswer remove(const AppHandle& app, const MenuRef& menu, const MenuRef& item) {
  const auto& items = menu->items();
  const auto it = std::ranges::find(items, item);
  if (it == items.end()) return failed("the item is not in this menu");
  return remove_item_at(app, menu, static_cast<std::size_t>(it - items.begin()));
}

CommandAnswer remove_at(const AppHandle& app, const MenuRef& menu, std::uint32_t position) {
  return remove_item_at(app, menu, position);
}

CommandAnswer items(const AppHandle& app, const MenuRef& menu) {
  Json list = Json::array();
  for (const MenuRef& item : menu->items()) list.push_back(reference(app, item));
  return list;
}

CommandAnswer get(const AppHandle& app, const MenuRef& menu, const std::string& id) {
  return reference(app, menu->find(id));
}

CommandAnswer popup(const AppHandle& app, const MenuRef& menu, std::optional<double> x,
                    std::optional<double> y, const std::string& window) {
  std::optional<std::pair<double, double>> position;
  if (x && y) position.emplace(*x, *y);
  if (auto shown = popup_menu(app, window, menu, position); !shown) return failed(shown.error());
  return nullptr;
}

CommandAnswer set_as_app_menu(const AppHandle& app, const MenuRef& bar) {
  auto replaced = install_app_menu(app, bar);
  if (!replaced) return failed(replaced.error());
  return reference(app, *replaced);
}

CommandAnswer set_as_window_menu(const AppHandle& app, const MenuRef& bar,
                                 const std::string& window) {
  auto replaced = install_window_menu(app, window, bar);
  if (!replaced) return failed(replaced.error());
  return reference(app, *replaced);
}

CommandAnswer create_default(const AppHandle& app) {
  return reference(app, default_menu_entities(app));
}

// The help and windows menus of the macOS application object have no counterpart here.
CommandAnswer no_counterpart(const AppHandle&) {
  return nullptr;
}

CommandAnswer text(const AppHandle&, const MenuRef& entity) {
  return entity->text;
}

CommandAnswer is_enabled(const AppHandle&, const MenuRef& entity) {
  return entity->enabled;
}

CommandAnswer is_checked(const AppHandle&, const MenuRef& item) {
  return item->checked;
}

// Each setter changes one field; the shown menus are then refreshed.
CommandAnswer set_text(const AppHandle& app, const MenuRef& entity, std::string text) {
  entity->text = std::move(text);
  return refreshed(app);
}

CommandAnswer set_enabled(const AppHandle& app, const MenuRef& entity, bool enabled) {
  entity->enabled = enabled;
  return refreshed(app);
}

CommandAnswer set_checked(const AppHandle& app, const MenuRef& item, bool checked) {
  item->checked = checked;
  return refreshed(app);
}

CommandAnswer set_accelerator(const AppHandle& app, const MenuRef& entity,
                              const Text& accelerator) {
  entity->accelerator = accelerator ? parse_accelerator(*accelerator) : std::nullopt;
  return refreshed(app);
}

CommandAnswer set_icon(const AppHandle& app, const MenuRef& item, Text icon) {
  item->icon = std::move(icon);
  return refreshed(app);
}

using enum Runs;
using rid_entity = menu_entity<"rid">;

constexpr CommandEntry commands[] = {
    {"new", at_once,
     with_arguments<&make_entity, entity_kind, optional_string<"id">, optional_string<"text">,
                    optional_bool<"enabled">, optional_bool<"checked">,
                    optional_string<"accelerator">, optional_string<"icon">, deferred<first_items>,
                    deferred<predefined_item>>},
    {"append", at_once, with_arguments<&append, item_holder, menu_items>},
    {"prepend", at_once, with_arguments<&prepend, item_holder, menu_items>},
    {"insert", at_once, with_arguments<&insert, required_u32<"position">, item_holder, menu_items>},
    {"remove", at_once, with_arguments<&remove, item_holder, menu_entity<"item">>},
    {"remove_at", at_once, with_arguments<&remove_at, item_holder, required_u32<"position">>},
    {"items", at_once, with_arguments<&items, item_holder>},
    {"get", at_once, with_arguments<&get, item_holder, required_string<"id">>},
    {"popup", at_once,
     with_arguments<&popup, item_holder, optional_f64<"x">, optional_f64<"y">, menu_window>},
    {"set_as_app_menu", at_once, with_arguments<&set_as_app_menu, rid_entity>},
    {"set_as_window_menu", at_once, with_arguments<&set_as_window_menu, rid_entity, menu_window>},
    {"create_default", at_once, with_arguments<&create_default>},
    {"set_as_help_menu_for_nsapp", at_once, with_arguments<&no_counterpart>},
    {"set_as_windows_menu_for_nsapp", at_once, with_arguments<&no_counterpart>},
    {"text", at_once, with_arguments<&text, rid_entity>},
    {"is_enabled", at_once, with_arguments<&is_enabled, rid_entity>},
    {"is_checked", at_once, with_arguments<&is_checked, check_item>},
    {"set_text", at_once, with_arguments<&set_text, rid_entity, required_string<"text">>},
    {"set_enabled", at_once, with_arguments<&set_enabled, rid_entity, required_bool<"enabled">>},
    {"set_checked", at_once, with_arguments<&set_checked, check_item, required_bool<"checked">>},
    {"set_accelerator", at_once,
     with_arguments<&set_accelerator, rid_entity, optional_string<"accelerator">>},
    {"set_icon", at_once, with_arguments<&set_icon, icon_item, optional_string<"icon">>},
};

}  // namespace

Plugin menu_area() {
  return build_or_exit(plugin_over_table(area_name, commands));
}

}  // namespace trellis::areas
