// The page's menu commands. Entities travel as resource ids (rid numbers of the menu registry);
// arguments are flat objects:
//   new                 {kind, id?, text?, enabled?, checked?, accelerator?, item?, icon?, items?:
//   [rid]}
//                       -> [rid, id]; kind: "Menu" | "Submenu" | "MenuItem" | "Predefined" |
//                       "Check" | "Icon"; item (Predefined): "About", "Separator", "Services",
//                       "Hide", "HideOthers", "ShowAll", "Quit", "Undo", "Redo", "Cut", "Copy",
//                       "Paste", "SelectAll", "Fullscreen", "Minimize", "Maximize", "CloseWindow"
//   append, prepend     {rid, items: [rid]}          insert {rid, items: [rid], position}
//   remove              {rid, item: rid}             remove_at {rid, position} -> [rid, kind] |
//   null items               {rid} -> [[rid, kind]]       get {rid, id} -> [rid, kind] | null text,
//   is_enabled, is_checked {rid}; set_text {rid, text}; set_enabled {rid, enabled}; set_checked
//   {rid, checked}; set_accelerator {rid, accelerator: text | null}; set_icon {rid, icon:
//   icon-theme name | null} popup               {rid, window?, x?, y?}       (window: the calling
//   one when absent) set_as_app_menu     {rid} -> the bar it replaced, [rid, "Menu"] | null
//   set_as_window_menu  {rid, window?} -> the window's bar it replaced | null
//   create_default      {} -> [rid, "Menu"]
#include <array>
#include <utility>

#include "../app_state.hpp"
#include "../core_areas.hpp"
#include "trellis/argument_reader.hpp"
#include "trellis/menu.hpp"

namespace trellis::detail {
namespace {

constexpr std::string_view area_name = "menu";

using Answer = std::expected<Json, std::string>;

// Maps the page's predefined item names to PredefinedItem values. It is searched by name, and the
// array's size must equal the number of entries.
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

// Maps the page's `kind` strings to MenuKind values. make_entity's switch has a case for every
// kind listed here.
constexpr std::array<std::pair<std::string_view, MenuKind>, 6> kind_names{{
    {"Menu", MenuKind::menu},
    {"Submenu", MenuKind::submenu},
    {"MenuItem", MenuKind::item},
    {"Predefined", MenuKind::predefined},
    {"Check", MenuKind::check},
    {"Icon", MenuKind::icon},
}};

// Accepts only a non-negative JSON integer that fits in 32 bits. Negative, fractional and larger
// numbers are rejected as not a resource id.
std::expected<std::uint32_t, std::string> read_rid(const Json& value) {
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > UINT32_MAX) {
    return std::unexpected(invalid_type_message(value, "a resource id"));
  }
  return value.get<std::uint32_t>();
}

// Bundles one invocation with its parsed arguments and resolves resource ids against the app's
// menu registry. It holds only references, so it must not outlive the call it was built for, as in
// handle.
class MenuCall {
 public:
  MenuCall(const Invocation& call, const CommandArgs& args) : call_(call), args_(args) {}

  const AppHandle& app() const { return call_.webview.app; }
  MenuRegistry& menus() const { return app().internals().menus; }
  const CommandArgs& args() const { return args_; }

  // Reads a u32 resource id under `key` and looks it up. Both a badly typed id and an unknown id
  // give an error text.
  std::expected<MenuRef, std::string> entity(std::string_view key = "rid") const {
    auto rid = args_.required_u32(key);
    if (!rid) return std::unexpected(rid.error().text);
    MenuRef found = menus().find(*rid);
    if (!found)
      return std::unexpected("no menu entity with the resource id " + std::to_string(*rid));
    return found;
  }
  // Like entity, but the entity must be one that holds items; otherwise the error names its kind.
  std::expected<MenuRef, std::string> menu() const {
    auto found = entity();
    if (found && !(*found)->holds_items()) {
      return std::unexpected("a " + std::string(menu_kind_name((*found)->kind())) +
                             " holds no items");
    }
    return found;
  }
  // Resolves every id in the list. The first id that the registry does not know fails the whole
  // list, so callers never see a partial result.
  std::expected<std::vector<MenuRef>, std::string> items(std::string_view key = "items") const {
    auto rids = args_.required_records(key, &read_rid);
    if (!rids) return std::unexpected(rids.error().text);
    std::vector<MenuRef> found;
    for (std::uint32_t rid : *rids) {
      MenuRef item = menus().find(rid);
      if (!item)
        return std::unexpected("no menu entity with the resource id " + std::to_string(rid));
      found.push_back(std::move(item));
    }
    return found;
  }
  // Uses the `window` argument when it is a present string; in every other case it falls back to
  // the label of the calling window.
  std::string window() const {
    auto label = args_.optional_string("window");
    return label && *label ? **label : call_.webview.window_label;
  }
  // Gives JSON null for a null entity, otherwise the pair [rid, kind name], for example [7,
  // "Check"].
  Json reference(const MenuRef& entity) const {
    if (!entity) return nullptr;
    return Json::array({menus().rid_of(entity), std::string(menu_kind_name(entity->kind()))});
  }

 private:
  const Invocation& call_;
  const CommandArgs& args_;
};

template <class T>
std::string error_of(const std::expected<T, InvalidArgs>& read) {
  return read.error().text;
}

// Every optional field is read and type-checked before the kind is switched on, so a badly typed
// field rejects the call even for a kind that never uses it.
Answer make_entity(const MenuCall& call) {
  const CommandArgs& args = call.args();
  auto kind_text = args.required_string("kind");
  if (!kind_text) return std::unexpected(error_of(kind_text));
  const auto kind =
      std::ranges::find(kind_names, *kind_text, &std::pair<std::string_view, MenuKind>::first);
  if (kind == kind_names.end()) return std::unexpected("unknown menu kind `" + *kind_text + "`");
  auto id = args.optional_string("id");
  if (!id) return std::unexpected(error_of(id));
  auto text = args.optional_string("text");
  if (!text) return std::unexpected(error_of(text));
  auto enabled = args.optional_bool("enabled");
  if (!enabled) return std::unexpected(error_of(enabled));
  auto checked = args.optional_bool("checked");
  if (!checked) return std::unexpected(error_of(checked));
  auto accelerator = args.optional_string("accelerator");
  if (!accelerator) return std::unexpected(error_of(accelerator));
  auto icon = args.optional_string("icon");
  if (!icon) return std::unexpected(error_of(icon));

  const AppHandle& app = call.app();
  // Starts as an error placeholder. Each case of the switch either assigns it or returns early.
  std::expected<MenuRef, Error> made = std::unexpected(Error(""));
  switch (kind->second) {
    case MenuKind::menu:
    case MenuKind::submenu: {
      std::vector<MenuRef> items;
      // Child items are resolved only when `items` is an array. When it is absent or not an array,
      // the menu starts empty.
      if (args.optional_value("items").value_or(Json()).is_array()) {
        auto found = call.items();
        if (!found) return std::unexpected(found.error());
        items = std::move(*found);
      }
      made = kind->second == MenuKind::menu
                 ? create_menu_bar(app, items)
                 : create_submenu(app, text->value_or(""), enabled->value_or(true), items);
      break;
    }
    case MenuKind::predefined: {
      auto item = args.required_string("item");
      if (!item) return std::unexpected(error_of(item));
      const auto known = std::ranges::find(predefined_names, *item,
                                           &std::pair<std::string_view, PredefinedItem>::first);
      if (known == predefined_names.end())
        return std::unexpected("unknown predefined item `" + *item + "`");
      made = create_predefined_item(app, known->second, std::move(*text));
      break;
    }
    case MenuKind::item:
    case MenuKind::check:
    case MenuKind::icon: {
      // An item made without an id is known by a resource id, taken now.
      std::string item_id = *id ? **id : std::to_string(call.menus().reserve_rid());
      if (kind->second == MenuKind::item) {
        made = create_menu_item(app, item_id, text->value_or(""), enabled->value_or(true),
                                std::move(*accelerator));
      } else if (kind->second == MenuKind::check) {
        made = create_check_item(app, item_id, text->value_or(""), enabled->value_or(true),
                                 checked->value_or(false), std::move(*accelerator));
      } else {
        made = create_icon_item(app, item_id, text->value_or(""), enabled->value_or(true),
                                std::move(*icon), std::move(*accelerator));
      }
      break;
    }
  }
  if (!made) return std::unexpected(made.error().text());
  // Answers with the new entity's registry id and its item id, for example [12, "save"].
  return Json::array({call.menus().rid_of(*made), (*made)->id()});
}

Answer insert_items(const MenuCall& call, std::optional<std::size_t> at) {
  auto menu = call.menu();
  if (!menu) return std::unexpected(menu.error());
  auto items = call.items();
  if (!items) return std::unexpected(items.error());
  // Without a position, items go at the end of the menu. Each following item goes one place after
  // the previous one, so the given order is kept: prepending [a, b] to [x] gives [a, b, x].
  std::size_t position = at.value_or((*menu)->items().size());
  for (const MenuRef& item : *items) {
    if (auto inserted = insert_menu_item(call.app(), *menu, item, position); !inserted) {
      // Items inserted before the failing one stay in the menu; the menus are refreshed so that
      // they show up before the error is returned.
      refresh_menus(call.app());
      return std::unexpected(inserted.error().text());
    }
    ++position;
  }
  refresh_menus(call.app());
  return nullptr;
}

// When remove_item yields no entity, the answer is null and no refresh happens. Otherwise the
// removed entity is returned as a reference.
Answer remove_at(const MenuCall& call, const MenuRef& menu, std::size_t position) {
  MenuRef removed = menu->remove_item(position);
  if (!removed) return nullptr;
  refresh_menus(call.app());
  return call.reference(removed);
}

// The commands that read or change one field of an entity.
Answer field_command(const MenuCall& call, std::string_view command) {
  auto found = call.entity();
  if (!found) return std::unexpected(found.error());
  MenuEntity& entity = **found;
  const CommandArgs& args = call.args();
  if (command == "text") return entity.text;
  if (command == "is_enabled") return entity.enabled;
  if (command == "is_checked") {
    if (entity.kind() != MenuKind::check)
      return std::unexpected(std::string("only a check item is checked"));
    return entity.checked;
  }
  if (command == "set_text") {
    auto text = args.required_string("text");
    if (!text) return std::unexpected(error_of(text));
    entity.text = std::move(*text);
  } else if (command == "set_enabled") {
    auto enabled = args.required_bool("enabled");
    if (!enabled) return std::unexpected(error_of(enabled));
    entity.enabled = *enabled;
  } else if (command == "set_checked") {
    if (entity.kind() != MenuKind::check)
      return std::unexpected(std::string("only a check item is checked"));
    auto checked = args.required_bool("checked");
    if (!checked) return std::unexpected(error_of(checked));
    entity.checked = *checked;
  } else if (command == "set_accelerator") {
    auto accelerator = args.optional_string("accelerator");
    if (!accelerator) return std::unexpected(error_of(accelerator));
    // A null accelerator clears it. Text is stored as whatever parse_accelerator makes of it.
    entity.accelerator = *accelerator ? parse_accelerator(**accelerator) : std::nullopt;
  } else if (command == "set_icon") {
    if (entity.kind() != MenuKind::icon)
      return std::unexpected(std::string("only an icon item has an icon"));
    auto icon = args.optional_string("icon");
    if (!icon) return std::unexpected(error_of(icon));
    // A null icon clears the icon name.
    entity.icon = std::move(*icon);
  } else {
    // Reached only by a command name that is not handled above; run sends only listed names here.
    return std::unexpected(std::string());
  }
  refresh_menus(call.app());
  return nullptr;
}

// Gives nullopt for any command this area does not know, which handle reports as not handled.
// Otherwise it gives the answer or an error text.
std::optional<Answer> run(const MenuCall& call, std::string_view command) {
  const CommandArgs& args = call.args();
  if (command == "new") return make_entity(call);
  if (command == "append") return insert_items(call, std::nullopt);
  if (command == "prepend") return insert_items(call, 0);
  if (command == "insert") {
    auto position = args.required_u32("position");
    if (!position) return std::unexpected(error_of(position));
    return insert_items(call, *position);
  }
  // `remove` and `remove_at` both need a menu that holds items. `remove` then turns the item's
  // reference into a position and reuses remove_at.
  if (command == "remove" || command == "remove_at") {
    auto menu = call.menu();
    if (!menu) return std::unexpected(menu.error());
    if (command == "remove_at") {
      auto position = args.required_u32("position");
      if (!position) return std::unexpected(error_of(position));
      return remove_at(call, *menu, *position);
    }
    auto item = call.entity("item");
    if (!item) return std::unexpected(item.error());
    const auto& items = (*menu)->items();
    // Matches by entity reference; if the item appears more than once, the first occurrence is
    // removed.
    const auto it = std::ranges::find(items, *item);
    if (it == items.end()) return std::unexpected(std::string("the item is not in this menu"));
    return remove_at(call, *menu, static_cast<std::size_t>(it - items.begin()));
  }
  if (command == "items") {
    auto menu = call.menu();
    if (!menu) return std::unexpected(menu.error());
    Json list = Json::array();
    for (const MenuRef& item : (*menu)->items()) list.push_back(call.reference(item));
    return list;
  }
  if (command == "get") {
    auto menu = call.menu();
    if (!menu) return std::unexpected(menu.error());
    auto id = args.required_string("id");
    if (!id) return std::unexpected(error_of(id));
    return call.reference((*menu)->find(*id));
  }
  if (command == "popup") {
    auto menu = call.menu();
    if (!menu) return std::unexpected(menu.error());
    auto x = args.optional_f64("x");
    if (!x) return std::unexpected(error_of(x));
    auto y = args.optional_f64("y");
    if (!y) return std::unexpected(error_of(y));
    std::optional<std::pair<double, double>> position;
    // A position is passed only when both x and y are given. With one or neither, popup_menu gets
    // none.
    if (*x && *y) position.emplace(**x, **y);
    if (auto shown = popup_menu(call.app(), call.window(), *menu, position); !shown) {
      return std::unexpected(shown.error().text());
    }
    return nullptr;
  }
  if (command == "set_as_app_menu" || command == "set_as_window_menu") {
    auto bar = call.entity();
    if (!bar) return std::unexpected(bar.error());
    // Answers with a reference to the bar that was replaced, or null when there was none.
    auto replaced = command == "set_as_app_menu"
                        ? install_app_menu(call.app(), *bar)
                        : install_window_menu(call.app(), call.window(), *bar);
    if (!replaced) return std::unexpected(replaced.error().text());
    return call.reference(*replaced);
  }
  if (command == "create_default") return call.reference(default_menu_entities(call.app()));
  // The help and windows menus of the macOS application object have no counterpart here.
  if (command == "set_as_help_menu_for_nsapp" || command == "set_as_windows_menu_for_nsapp")
    return nullptr;
  if (command == "text" || command == "set_text" || command == "is_enabled" ||
      command == "set_enabled" || command == "set_accelerator" || command == "is_checked" ||
      command == "set_checked" || command == "set_icon") {
    return field_command(call, command);
  }
  return std::nullopt;
}

// Returns false only when run does not know the command. Every known command gets exactly one
// response: an error text is rejected, and an answer is resolved as JSON unless serialising it
// fails.
bool handle(Invocation& call) {
  const CommandArgs args(area_name, call.command, call.payload);
  auto answer = run(MenuCall(call, args), call.command);
  if (!answer) return false;
  if (!*answer) {
    call.reply.respond(InvokeResponse::reject_text(answer->error()));
    return true;
  }
  auto text = write_json(**answer);
  call.reply.respond(text ? InvokeResponse::resolve(std::move(*text))
                          : InvokeResponse::reject_text("JSON error: " + text.error()));
  return true;
}

}  // namespace

// Unlike the table-driven areas, this one routes commands through its own handle function.
Plugin menu_area() {
  auto area = PluginBuilder(std::string(area_name)).invoke_handler(&handle).build();
  return std::move(*area);
}

}  // namespace trellis::detail
