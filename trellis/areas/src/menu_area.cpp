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

#include "area_commands.hpp"
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/argument_reader.hpp"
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

class MenuCall {
 public:
  MenuCall(const Invocation& call, const CommandArgs& args) : call_(call), args_(args) {}

  const AppHandle& app() const { return call_.webview.app; }
  const CommandArgs& args() const { return args_; }

  std::expected<MenuRef, CommandError> entity(std::string_view key = "rid") const {
    auto rid = args_.required_u32(key);
    if (!rid) return failed(std::move(rid.error()));
    MenuRef found = app().menu_entity(*rid);
    if (!found) return failed("no menu entity with the resource id " + std::to_string(*rid));
    return found;
  }
  std::expected<MenuRef, CommandError> menu() const {
    auto found = entity();
    if (found && !(*found)->holds_items()) {
      return failed("a " + std::string(menu_kind_name((*found)->kind())) + " holds no items");
    }
    return found;
  }
  std::expected<std::vector<MenuRef>, CommandError> items(std::string_view key = "items") const {
    auto rids = args_.required_records(key, &read_rid);
    if (!rids) return failed(std::move(rids.error()));
    std::vector<MenuRef> found;
    for (std::uint32_t rid : *rids) {
      MenuRef item = app().menu_entity(rid);
      if (!item) return failed("no menu entity with the resource id " + std::to_string(rid));
      found.push_back(std::move(item));
    }
    return found;
  }
  std::string window() const {
    auto label = args_.optional_string("window");
    return label && *label ? **label : call_.webview.window_label;
  }
  Json reference(const MenuRef& entity) const {
    if (!entity) return nullptr;
    return Json::array(
        {app().menu_entity_rid(entity), std::string(menu_kind_name(entity->kind()))});
  }

 private:
  const Invocation& call_;
  const CommandArgs& args_;
};

CommandAnswer make_entity(const MenuCall& call) {
  const CommandArgs& args = call.args();
  auto kind_text = args.required_string("kind");
  if (!kind_text) return failed(std::move(kind_text.error()));
  const auto kind = menu_kind_named(*kind_text);
  if (!kind) return failed("unknown menu kind `" + *kind_text + "`");
  auto id = args.optional_string("id");
  if (!id) return failed(std::move(id.error()));
  auto text = args.optional_string("text");
  if (!text) return failed(std::move(text.error()));
  auto enabled = args.optional_bool("enabled");
  if (!enabled) return failed(std::move(enabled.error()));
  auto checked = args.optional_bool("checked");
  if (!checked) return failed(std::move(checked.error()));
  auto accelerator = args.optional_string("accelerator");
  if (!accelerator) return failed(std::move(accelerator.error()));
  auto icon = args.optional_string("icon");
  if (!icon) return failed(std::move(icon.error()));

  const AppHandle& app = call.app();
  std::expected<MenuRef, Error> made = std::unexpected(Error(""));
  switch (*kind) {
    case MenuKind::menu:
    case MenuKind::submenu: {
      std::vector<MenuRef> items;
      if (args.optional_value("items").value_or(Json()).is_array()) {
        auto found = call.items();
        if (!found) return std::unexpected(std::move(found.error()));
        items = std::move(*found);
      }
      made = *kind == MenuKind::menu
                 ? create_menu_bar(app, items)
                 : create_submenu(app, text->value_or(""), enabled->value_or(true), items);
      break;
    }
    case MenuKind::predefined: {
      auto item = args.required_string("item");
      if (!item) return failed(std::move(item.error()));
      const auto known = std::ranges::find(predefined_names, *item,
                                           &std::pair<std::string_view, PredefinedItem>::first);
      if (known == predefined_names.end()) return failed("unknown predefined item `" + *item + "`");
      made = create_predefined_item(app, known->second, std::move(*text));
      break;
    }
    case MenuKind::item:
    case MenuKind::check:
    case MenuKind::icon: {
      // An item made without an id is known by a resource id, taken now.
      std::string item_id = *id ? **id : std::to_string(call.app().reserve_menu_rid());
      if (*kind == MenuKind::item) {
        made = create_menu_item(app, item_id, text->value_or(""), enabled->value_or(true),
                                std::move(*accelerator));
      } else if (*kind == MenuKind::check) {
        made = create_check_item(app, item_id, text->value_or(""), enabled->value_or(true),
                                 checked->value_or(false), std::move(*accelerator));
      } else {
        made = create_icon_item(app, item_id, text->value_or(""), enabled->value_or(true),
                                std::move(*icon), std::move(*accelerator));
      }
      break;
    }
  }
  if (!made) return failed(made.error());
  return Json::array({call.app().menu_entity_rid(*made), (*made)->id()});
}

CommandAnswer insert_items(const MenuCall& call, std::optional<std::size_t> at) {
  auto menu = call.menu();
  if (!menu) return std::unexpected(std::move(menu.error()));
  auto items = call.items();
  if (!items) return std::unexpected(std::move(items.error()));
  std::size_t position = at.value_or((*menu)->items().size());
  for (const MenuRef& item : *items) {
    if (auto inserted = insert_menu_item(call.app(), *menu, item, position); !inserted) {
      refresh_menus(call.app());
      return failed(inserted.error());
    }
    ++position;
  }
  refresh_menus(call.app());
  return nullptr;
}

CommandAnswer remove_item_at(const MenuCall& call, const MenuRef& menu, std::size_t position) {
  MenuRef removed = menu->remove_item(position);
  if (!removed) return nullptr;
  refresh_menus(call.app());
  return call.reference(removed);
}

// Adapts a command over a MenuCall to a table entry.
template <CommandAnswer (*Command)(const MenuCall&)>
CommandAnswer on_menus(const Invocation& call, const CommandArgs& args) {
  return Command(MenuCall(call, args));
}

CommandAnswer append(const MenuCall& call) {
  return insert_items(call, std::nullopt);
}

CommandAnswer prepend(const MenuCall& call) {
  return insert_items(call, 0);
}

CommandAnswer insert(const MenuCall& call) {
  auto position = call.args().required_u32("position");
  if (!position) return failed(std::move(position.error()));
  return insert_items(call, *position);
}

CommandAnswer remove(const MenuCall& call) {
  auto menu = call.menu();
  if (!menu) return std::unexpected(std::move(menu.error()));
  auto item = call.entity("item");
  if (!item) return std::unexpected(std::move(item.error()));
  const auto& items = (*menu)->items();
  const auto it = std::ranges::find(items, *item);
  if (it == items.end()) return failed("the item is not in this menu");
  return remove_item_at(call, *menu, static_cast<std::size_t>(it - items.begin()));
}

CommandAnswer remove_at(const MenuCall& call) {
  auto menu = call.menu();
  if (!menu) return std::unexpected(std::move(menu.error()));
  auto position = call.args().required_u32("position");
  if (!position) return failed(std::move(position.error()));
  return remove_item_at(call, *menu, *position);
}

CommandAnswer items(const MenuCall& call) {
  auto menu = call.menu();
  if (!menu) return std::unexpected(std::move(menu.error()));
  Json list = Json::array();
  for (const MenuRef& item : (*menu)->items()) list.push_back(call.reference(item));
  return list;
}

CommandAnswer get(const MenuCall& call) {
  auto menu = call.menu();
  if (!menu) return std::unexpected(std::move(menu.error()));
  auto id = call.args().required_string("id");
  if (!id) return failed(std::move(id.error()));
  return call.reference((*menu)->find(*id));
}

CommandAnswer popup(const MenuCall& call) {
  const CommandArgs& args = call.args();
  auto menu = call.menu();
  if (!menu) return std::unexpected(std::move(menu.error()));
  auto x = args.optional_f64("x");
  if (!x) return failed(std::move(x.error()));
  auto y = args.optional_f64("y");
  if (!y) return failed(std::move(y.error()));
  std::optional<std::pair<double, double>> position;
  if (*x && *y) position.emplace(**x, **y);
  if (auto shown = popup_menu(call.app(), call.window(), *menu, position); !shown) {
    return failed(shown.error());
  }
  return nullptr;
}

CommandAnswer set_as_app_menu(const MenuCall& call) {
  auto bar = call.entity();
  if (!bar) return std::unexpected(std::move(bar.error()));
  auto replaced = install_app_menu(call.app(), *bar);
  if (!replaced) return failed(replaced.error());
  return call.reference(*replaced);
}

CommandAnswer set_as_window_menu(const MenuCall& call) {
  auto bar = call.entity();
  if (!bar) return std::unexpected(std::move(bar.error()));
  auto replaced = install_window_menu(call.app(), call.window(), *bar);
  if (!replaced) return failed(replaced.error());
  return call.reference(*replaced);
}

CommandAnswer create_default(const MenuCall& call) {
  return call.reference(default_menu_entities(call.app()));
}

// The help and windows menus of the macOS application object have no counterpart here.
CommandAnswer no_counterpart(const MenuCall&) {
  return nullptr;
}

// A command that reads one field of an entity: `Read` gives the answer from the entity found.
template <CommandAnswer (*Read)(const MenuEntity&)>
CommandAnswer read_field(const MenuCall& call) {
  auto found = call.entity();
  if (!found) return std::unexpected(std::move(found.error()));
  return Read(**found);
}

// A command that changes one field of an entity: `Change` reads its argument and sets the field
// of the entity found; the shown menus are then refreshed.
template <std::expected<void, CommandError> (*Change)(MenuEntity&, const CommandArgs&)>
CommandAnswer change_field(const MenuCall& call) {
  auto found = call.entity();
  if (!found) return std::unexpected(std::move(found.error()));
  if (auto changed = Change(**found, call.args()); !changed)
    return std::unexpected(changed.error());
  refresh_menus(call.app());
  return nullptr;
}

CommandAnswer text(const MenuEntity& entity) {
  return entity.text;
}

CommandAnswer is_enabled(const MenuEntity& entity) {
  return entity.enabled;
}

CommandAnswer is_checked(const MenuEntity& entity) {
  if (entity.kind() != MenuKind::check) return failed("only a check item is checked");
  return entity.checked;
}

std::expected<void, CommandError> set_text(MenuEntity& entity, const CommandArgs& args) {
  auto text = args.required_string("text");
  if (!text) return failed(std::move(text.error()));
  entity.text = std::move(*text);
  return {};
}

std::expected<void, CommandError> set_enabled(MenuEntity& entity, const CommandArgs& args) {
  auto enabled = args.required_bool("enabled");
  if (!enabled) return failed(std::move(enabled.error()));
  entity.enabled = *enabled;
  return {};
}

std::expected<void, CommandError> set_checked(MenuEntity& entity, const CommandArgs& args) {
  if (entity.kind() != MenuKind::check) return failed("only a check item is checked");
  auto checked = args.required_bool("checked");
  if (!checked) return failed(std::move(checked.error()));
  entity.checked = *checked;
  return {};
}

std::expected<void, CommandError> set_accelerator(MenuEntity& entity, const CommandArgs& args) {
  auto accelerator = args.optional_string("accelerator");
  if (!accelerator) return failed(std::move(accelerator.error()));
  entity.accelerator = *accelerator ? parse_accelerator(**accelerator) : std::nullopt;
  return {};
}

std::expected<void, CommandError> set_icon(MenuEntity& entity, const CommandArgs& args) {
  if (entity.kind() != MenuKind::icon) return failed("only an icon item has an icon");
  auto icon = args.optional_string("icon");
  if (!icon) return failed(std::move(icon.error()));
  entity.icon = std::move(*icon);
  return {};
}

constexpr AreaCommand commands[] = {
    {"new", &on_menus<&make_entity>},
    {"append", &on_menus<&append>},
    {"prepend", &on_menus<&prepend>},
    {"insert", &on_menus<&insert>},
    {"remove", &on_menus<&remove>},
    {"remove_at", &on_menus<&remove_at>},
    {"items", &on_menus<&items>},
    {"get", &on_menus<&get>},
    {"popup", &on_menus<&popup>},
    {"set_as_app_menu", &on_menus<&set_as_app_menu>},
    {"set_as_window_menu", &on_menus<&set_as_window_menu>},
    {"create_default", &on_menus<&create_default>},
    {"set_as_help_menu_for_nsapp", &on_menus<&no_counterpart>},
    {"set_as_windows_menu_for_nsapp", &on_menus<&no_counterpart>},
    {"text", &on_menus<&read_field<&text>>},
    {"is_enabled", &on_menus<&read_field<&is_enabled>>},
    {"is_checked", &on_menus<&read_field<&is_checked>>},
    {"set_text", &on_menus<&change_field<&set_text>>},
    {"set_enabled", &on_menus<&change_field<&set_enabled>>},
    {"set_checked", &on_menus<&change_field<&set_checked>>},
    {"set_accelerator", &on_menus<&change_field<&set_accelerator>>},
    {"set_icon", &on_menus<&change_field<&set_icon>>},
};

}  // namespace

Plugin menu_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::areas
