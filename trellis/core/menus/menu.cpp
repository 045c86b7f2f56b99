#include "trellis/menu.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <unordered_set>
#include <utility>

#include "application/app_state.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/ascii_case.hpp"
#include "trellis/runtime.hpp"

namespace trellis {

namespace detail {

// The one place that links an entity into a menu, so that the entity's record of its holders
// always matches the menus' items.
struct MenuLinks {
  static void insert(MenuEntity& menu, MenuRef item, std::size_t position) {
    std::erase_if(item->holders_,
                  [](const std::weak_ptr<MenuEntity>& holder) { return holder.expired(); });
    item->holders_.push_back(menu.weak_from_this());
    const auto at = std::min(position, menu.items_.size());
    menu.items_.insert(menu.items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  }
  static void append(MenuEntity& menu, MenuRef item) {
    insert(menu, std::move(item), menu.items_.size());
  }
  template <class Visit>
  static void for_each_holder(const MenuEntity& entity, Visit visit) {
    for (const auto& holder : entity.holders_) {
      if (MenuRef menu = holder.lock()) visit(std::move(menu));
    }
  }
};

}  // namespace detail

namespace {

using Seen = std::unordered_set<const MenuEntity*>;

// Visits `top` and every entity below it, each once, in display order, with its level (`top` is
// 1), while `visit` returns true. Iterative and counting each entity once, so that neither the
// depth nor any sharing of a menu makes a walk cost more than the entities in it.
template <class Entity, class Visit>
void walk_down(Entity& top, Seen& seen, Visit visit) {
  std::vector<std::pair<Entity*, std::size_t>> stack{{&top, 1}};
  while (!stack.empty()) {
    const auto [entity, level] = stack.back();
    stack.pop_back();
    if (!seen.insert(entity).second) continue;
    if (!visit(*entity, level)) return;
    const auto& items = entity->items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      stack.emplace_back(it->get(), level + 1);
  }
}

// Visits `bottom` and every menu that holds it, directly or further up, each once, with its level
// (`bottom` is 1), while `visit` returns true.
template <class Visit>
void walk_up(const MenuEntity& bottom, Seen& seen, Visit visit) {
  if (!seen.insert(&bottom).second) return;
  if (!visit(bottom, std::size_t{1})) return;
  std::vector<std::pair<MenuRef, std::size_t>> stack;
  detail::MenuLinks::for_each_holder(
      bottom, [&](MenuRef holder) { stack.emplace_back(std::move(holder), 2); });
  while (!stack.empty()) {
    auto [entity, level] = std::move(stack.back());
    stack.pop_back();
    if (!seen.insert(entity.get()).second) continue;
    if (!visit(*entity, level)) return;
    detail::MenuLinks::for_each_holder(*entity, [&, level = level](MenuRef holder) {
      stack.emplace_back(std::move(holder), level + 1);
    });
  }
}

// Why `item` cannot go into `menu`, if it cannot: it holds `menu` (a menu would contain itself);
// it would nest menus deeper than the bound, counting from the highest menu above `menu` down to
// the deepest menu in `item` (only menus hold items, so a path's levels are its menus); or some
// entity at or below it is already below a menu at or above `menu`, where it would show twice.
// Walks up from `menu` and from what `item` holds, never through the whole of the menus above.
std::optional<Error> placement_refusal(const MenuEntity& menu, const MenuEntity& item) {
  Seen above;
  std::size_t levels_above = 0;
  walk_up(menu, above, [&](const MenuEntity&, std::size_t level) {
    levels_above = std::max(levels_above, level);
    return true;
  });
  bool holds_menu = false;
  std::size_t levels_within = 0;
  Seen below;
  walk_down(item, below, [&](const MenuEntity& entity, std::size_t level) {
    holds_menu = &entity == &menu;
    if (entity.holds_items()) levels_within = std::max(levels_within, level);
    return !holds_menu;
  });
  if (holds_menu) return Error("a menu cannot contain itself");
  if (levels_above + levels_within > max_menu_depth) {
    return Error("menus cannot nest more than " + std::to_string(max_menu_depth) + " levels deep");
  }
  bool repeated = false;
  Seen checked;
  Seen reached;
  walk_down(item, checked, [&](const MenuEntity& entity, std::size_t) {
    walk_up(entity, reached, [&](const MenuEntity& holder, std::size_t) {
      repeated = above.contains(&holder);
      return !repeated;
    });
    return !repeated;
  });
  if (repeated) return Error("an item can appear only once in a menu");
  return std::nullopt;
}

// A key as accelerator text writes it: one printable character, a name, or F1 to F24.
std::optional<AcceleratorKey> read_key(std::string_view part) {
  if (part.size() == 1 && std::isgraph(static_cast<unsigned char>(part[0])))
    return ascii_lower(part[0]);
  const std::string name = ascii_lower(part);
  const auto named = std::ranges::find(accelerator_key_names, name,
                                       &std::pair<std::string_view, AcceleratorKey>::first);
  if (named != accelerator_key_names.end()) return named->second;
  if (name.size() < 2 || name.size() > 3 || name[0] != 'f' || name[1] == '0') return std::nullopt;
  if (!std::all_of(name.begin() + 1, name.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  const int number = std::stoi(name.substr(1));
  if (number < 1 || number > 24) return std::nullopt;
  return FunctionKey{number};
}

// Carries the operation to the main thread and waits for it; at once when already there. Refused
// once the application shuts down.
template <class Result>
Result on_main(const AppHandle& app, std::move_only_function<Result()> work) {
  Runtime& runtime = app.runtime();
  if (runtime.on_main_thread()) return work();
  return app.internals().waiting_calls.call<typename Result::value_type>(runtime, std::move(work));
}

std::expected<MenuRef, Error> create_entity(const AppHandle& app, MenuOperation operation,
                                            MenuRef entity, std::string_view subject) {
  return on_main<std::expected<MenuRef, Error>>(
      app,
      [app, operation, entity = std::move(entity),
       subject = std::string(subject)]() -> std::expected<MenuRef, Error> {
        if (auto admitted = app.runtime().admit_menu_operation(operation, subject); !admitted) {
          return std::unexpected(std::move(admitted.error()));
        }
        return entity;
      });
}

MenuRef item_entity(MenuKind kind, std::string id, std::string text, bool enabled,
                    std::optional<std::string> accelerator) {
  auto entity = std::make_shared<MenuEntity>(kind, std::move(id));
  entity->text = std::move(text);
  entity->enabled = enabled;
  if (accelerator) entity->accelerator = parse_accelerator(*accelerator);
  return entity;
}

// The runtime shows a chosen check item toggled; the entity follows, so that a later rendering
// and the page's is_checked agree with what is shown. One shown in several menus toggles once.
void toggle_check_items(const MenuRef& menu, const std::string& id, Seen& seen) {
  if (!menu) return;
  walk_down(*menu, seen, [&](MenuEntity& entity, std::size_t) {
    if (entity.kind() == MenuKind::check && entity.id() == id) entity.checked = !entity.checked;
    return true;
  });
}

// Choices of custom items reach the listeners as messages of the loop: one at a time, on the
// main thread, after the native menu's own handler has returned.
std::function<void(const MenuEvent&)> choice_handler(const AppHandle& app) {
  std::weak_ptr<detail::AppState> weak = app.internals().weak_from_this();
  return [weak](const MenuEvent& event) {
    auto state = weak.lock();
    if (!state) return;
    state->runtime->post_to_main([weak, event] {
      auto state = weak.lock();
      if (!state) return;
      const AppHandle app(state);
      Seen seen;
      toggle_check_items(state->menus.app_menu(), event.id, seen);
      for (const auto& [window, bar] : state->menus.window_menus())
        toggle_check_items(bar, event.id, seen);
      for (const auto& listener : state->menu_event_listeners) listener(app, event);
    });
  };
}

MenuItem with_standard_accelerator(MenuItem item) {
  item.accelerator = standard_accelerator(*item.predefined);
  return item;
}

MenuRef entities_of(const MenuItem& item) {
  auto entity = std::make_shared<MenuEntity>(item.kind, item.id);
  entity->text = item.text;
  entity->enabled = item.enabled;
  entity->checked = item.checked;
  entity->accelerator = item.accelerator;
  entity->predefined = item.predefined;
  entity->icon = item.icon;
  for (const MenuItem& child : item.items) detail::MenuLinks::append(*entity, entities_of(child));
  return entity;
}

}  // namespace

std::string_view standard_label(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::about:
      return "About";
    case PredefinedItem::separator:
      return "";
    case PredefinedItem::services:
      return "Services";
    case PredefinedItem::hide:
      return "Hide";
    case PredefinedItem::hide_others:
      return "Hide Others";
    case PredefinedItem::show_all:
      return "Show All";
    case PredefinedItem::quit:
      return "Quit";
    case PredefinedItem::undo:
      return "Undo";
    case PredefinedItem::redo:
      return "Redo";
    case PredefinedItem::cut:
      return "Cut";
    case PredefinedItem::copy:
      return "Copy";
    case PredefinedItem::paste:
      return "Paste";
    case PredefinedItem::select_all:
      return "Select All";
    case PredefinedItem::fullscreen:
      return "Toggle Full Screen";
    case PredefinedItem::minimize:
      return "Minimize";
    case PredefinedItem::maximize:
      return "Maximize";
    case PredefinedItem::close_window:
      return "Close Window";
  }
  return "";
}

std::optional<Accelerator> parse_accelerator(std::string_view text) {
  Accelerator accelerator;
  accelerator.text = std::string(text);
  std::optional<AcceleratorKey> key;
  while (!text.empty()) {
    // The key may itself be "+": "CmdOrCtrl++" ends in the key "+".
    const auto plus = text.find('+', 1);
    const std::string_view part = text.substr(0, plus);
    text = plus == std::string_view::npos ? std::string_view{} : text.substr(plus + 1);
    const std::string name = ascii_lower(part);
    const auto modifier = std::ranges::find(
        accelerator_modifier_names, name, &std::pair<std::string_view, bool Accelerator::*>::first);
    if (modifier != accelerator_modifier_names.end()) {
      accelerator.*(modifier->second) = true;
    } else if (text.empty()) {  // the key comes last
      key = read_key(part);
      if (!key) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (!key) return std::nullopt;
  accelerator.key = *key;
  return accelerator;
}

std::optional<Accelerator> standard_accelerator(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::quit:
      return parse_accelerator("CmdOrCtrl+Q");
    case PredefinedItem::close_window:
      return parse_accelerator("CmdOrCtrl+W");
    case PredefinedItem::minimize:
      return parse_accelerator("CmdOrCtrl+M");
    case PredefinedItem::fullscreen:
      return parse_accelerator("F11");
    default:
      return std::nullopt;
  }
}

MenuItem MenuItem::custom(std::string id, std::string text,
                          std::optional<std::string> accelerator) {
  MenuItem item;
  item.id = std::move(id);
  item.text = std::move(text);
  if (accelerator) item.accelerator = parse_accelerator(*accelerator);
  return item;
}

MenuItem MenuItem::native(PredefinedItem predefined, std::string text,
                          std::optional<std::string> accelerator) {
  MenuItem item;
  item.kind = MenuKind::predefined;
  item.text = std::move(text);
  if (accelerator) item.accelerator = parse_accelerator(*accelerator);
  item.predefined = predefined;
  return item;
}

MenuItem MenuItem::submenu(std::string text, std::vector<MenuItem> items) {
  MenuItem item;
  item.kind = MenuKind::submenu;
  item.text = std::move(text);
  item.items = std::move(items);
  return item;
}

Menu default_menu(const PackageInformation& package) {
  return Menu{{
      MenuItem::submenu(package.name, {with_standard_accelerator(MenuItem::native(
                                          PredefinedItem::quit, "Quit " + package.name))}),
      MenuItem::submenu("Edit",
                        {MenuItem::native(PredefinedItem::undo, "Undo"),
                         MenuItem::native(PredefinedItem::redo, "Redo"), MenuItem::separator(),
                         MenuItem::native(PredefinedItem::cut, "Cut"),
                         MenuItem::native(PredefinedItem::copy, "Copy"),
                         MenuItem::native(PredefinedItem::paste, "Paste"),
                         MenuItem::native(PredefinedItem::select_all, "Select All")}),
      MenuItem::submenu("Window", {with_standard_accelerator(
                                       MenuItem::native(PredefinedItem::minimize, "Minimize")),
                                   MenuItem::separator(),
                                   with_standard_accelerator(MenuItem::native(
                                       PredefinedItem::close_window, "Close Window"))}),
  }};
}

std::string_view menu_kind_name(MenuKind kind) {
  switch (kind) {
    case MenuKind::menu:
      return "Menu";
    case MenuKind::submenu:
      return "Submenu";
    case MenuKind::item:
      return "MenuItem";
    case MenuKind::predefined:
      return "Predefined";
    case MenuKind::check:
      return "Check";
    case MenuKind::icon:
      return "Icon";
  }
  return "";
}

MenuRef MenuEntity::find(std::string_view id) {
  MenuRef found;
  Seen seen;
  walk_down(*this, seen, [&](MenuEntity& entity, std::size_t level) {
    if (level > 1 && !entity.id().empty() && entity.id() == id) found = entity.shared_from_this();
    return !found;
  });
  return found;
}

MenuRef MenuEntity::remove_item(std::size_t position) {
  if (position >= items_.size()) return nullptr;
  MenuRef removed = std::move(items_[position]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
  // This menu's one entry goes; the item may still sit in other menus.
  const auto mine = std::ranges::find_if(
      removed->holders_,
      [this](const std::weak_ptr<MenuEntity>& holder) { return holder.lock().get() == this; });
  if (mine != removed->holders_.end()) removed->holders_.erase(mine);
  return removed;
}

MenuItem snapshot_item(const AppHandle& app, const MenuEntity& entity) {
  MenuItem item;
  item.kind = entity.kind();
  item.id = entity.id();
  item.text = entity.text;
  item.enabled = entity.enabled;
  item.checked = entity.checked;
  item.accelerator = entity.accelerator;
  item.predefined = entity.predefined;
  item.icon = entity.icon;
  if (entity.predefined == PredefinedItem::about) {
    const PackageInformation& package = app.package_info();
    item.about = AboutMetadata{package.name, package.version.text(), package.authors,
                               package.description, std::nullopt};
    const WindowIcon& icon = app.internals().context.default_window_icon;
    if (!icon.rgba.empty()) item.about->icon = icon;
  }
  item.windows_menu = app.internals().menus.is_windows_menu(entity);
  // Recursion is safe: no menu nests deeper than max_menu_depth.
  for (const MenuRef& child : entity.items()) item.items.push_back(snapshot_item(app, *child));
  return item;
}

Menu snapshot_menu(const AppHandle& app, const MenuEntity& menu) {
  Menu snapshot;
  for (const MenuRef& child : menu.items()) snapshot.items.push_back(snapshot_item(app, *child));
  return snapshot;
}

std::expected<MenuRef, Error> create_menu_item(const AppHandle& app, std::string id,
                                               std::string text, bool enabled,
                                               std::optional<std::string> accelerator) {
  const std::string subject = id;
  return create_entity(
      app, MenuOperation::create_item,
      item_entity(MenuKind::item, std::move(id), std::move(text), enabled, std::move(accelerator)),
      subject);
}

std::expected<MenuRef, Error> create_check_item(const AppHandle& app, std::string id,
                                                std::string text, bool enabled, bool checked,
                                                std::optional<std::string> accelerator) {
  auto entity = item_entity(MenuKind::check, id, std::move(text), enabled, std::move(accelerator));
  entity->checked = checked;
  return create_entity(app, MenuOperation::create_item, std::move(entity), id);
}

std::expected<MenuRef, Error> create_icon_item(const AppHandle& app, std::string id,
                                               std::string text, bool enabled,
                                               std::optional<std::string> icon,
                                               std::optional<std::string> accelerator) {
  auto entity = item_entity(MenuKind::icon, id, std::move(text), enabled, std::move(accelerator));
  entity->icon = std::move(icon);
  return create_entity(app, MenuOperation::create_item, std::move(entity), id);
}

std::expected<MenuRef, Error> create_predefined_item(const AppHandle& app,
                                                     PredefinedItem predefined,
                                                     std::optional<std::string> label) {
  std::string text = label ? std::move(*label) : std::string(standard_label(predefined));
  auto entity = item_entity(MenuKind::predefined, {}, text, true, std::nullopt);
  entity->predefined = predefined;
  return create_entity(app, MenuOperation::create_item, std::move(entity),
                       predefined == PredefinedItem::separator ? "separator" : text);
}

std::expected<MenuRef, Error> create_submenu(const AppHandle& app, std::string text, bool enabled,
                                             const std::vector<MenuRef>& items) {
  auto entity = std::make_shared<MenuEntity>(MenuKind::submenu, std::string{});
  entity->text = text;
  entity->enabled = enabled;
  auto submenu = create_entity(app, MenuOperation::create_submenu, std::move(entity), text);
  if (!submenu) return submenu;
  for (const MenuRef& item : items) {
    if (auto appended = append_menu_item(app, *submenu, item); !appended) {
      return std::unexpected(std::move(appended.error()));
    }
  }
  return submenu;
}

std::expected<MenuRef, Error> create_menu_bar(const AppHandle& app,
                                              const std::vector<MenuRef>& items) {
  auto bar = create_entity(app, MenuOperation::create_menu_bar,
                           std::make_shared<MenuEntity>(MenuKind::menu, ""), "");
  if (!bar) return bar;
  for (const MenuRef& item : items) {
    if (auto appended = append_menu_item(app, *bar, item); !appended)
      return std::unexpected(std::move(appended.error()));
  }
  return bar;
}

std::expected<void, Error> insert_menu_item(const AppHandle& app, const MenuRef& menu,
                                            const MenuRef& item, std::size_t position) {
  return on_main<std::expected<void, Error>>(
      app, [app, menu, item, position]() -> std::expected<void, Error> {
        if (!menu->holds_items())
          return std::unexpected(
              Error("a " + std::string(menu_kind_name(menu->kind())) + " holds no items"));
        if (item->kind() == MenuKind::menu)
          return std::unexpected(Error("a menu bar cannot be an item of a menu"));
        if (auto refused = placement_refusal(*menu, *item))
          return std::unexpected(std::move(*refused));
        const std::string subject = item->predefined == PredefinedItem::separator ? "separator"
                                    : item->id().empty()                          ? item->text
                                                                                  : item->id();
        if (auto admitted = app.runtime().admit_menu_operation(MenuOperation::append, subject);
            !admitted) {
          return admitted;
        }
        detail::MenuLinks::insert(*menu, item, position);
        return {};
      });
}

std::expected<void, Error> append_menu_item(const AppHandle& app, const MenuRef& menu,
                                            const MenuRef& item) {
  // The menu's items are the main thread's to read: past the end is the end as it stands there.
  return insert_menu_item(app, menu, item, std::numeric_limits<std::size_t>::max());
}

std::expected<void, Error> set_as_windows_menu(const AppHandle& app, const MenuRef& submenu) {
  return on_main<std::expected<void, Error>>(app, [app, submenu]() -> std::expected<void, Error> {
    if (submenu->kind() != MenuKind::submenu)
      return std::unexpected(Error("only a submenu can be the windows menu"));
    if (auto admitted =
            app.runtime().admit_menu_operation(MenuOperation::register_windows_menu, submenu->text);
        !admitted) {
      return admitted;
    }
    app.internals().menus.set_windows_menu(submenu);
    return {};
  });
}

std::expected<MenuRef, Error> install_app_menu(const AppHandle& app, const MenuRef& bar) {
  return on_main<std::expected<MenuRef, Error>>(app, [app, bar]() -> std::expected<MenuRef, Error> {
    if (bar->kind() != MenuKind::menu)
      return std::unexpected(Error("only a menu bar can be the application menu"));
    if (auto admitted = app.runtime().admit_menu_operation(MenuOperation::install, ""); !admitted) {
      return std::unexpected(std::move(admitted.error()));
    }
    MenuRef replaced = app.internals().menus.replace_app_menu(bar);
    app.runtime().set_app_menu(snapshot_menu(app, *bar), choice_handler(app));
    return replaced;
  });
}

std::expected<MenuRef, Error> install_window_menu(const AppHandle& app, std::string_view window,
                                                  const MenuRef& bar) {
  return on_main<std::expected<MenuRef, Error>>(
      app, [app, window = std::string(window), bar]() -> std::expected<MenuRef, Error> {
        if (bar->kind() != MenuKind::menu)
          return std::unexpected(Error("only a menu bar can be a window's menu"));
        if (!app.get_window(window)) return std::unexpected(Error("window not found: " + window));
        if (auto set = app.runtime().set_window_menu(window, snapshot_menu(app, *bar),
                                                     choice_handler(app));
            !set) {
          return std::unexpected(std::move(set.error()));
        }
        return app.internals().menus.replace_window_menu(window, bar);
      });
}

std::expected<void, Error> popup_menu(const AppHandle& app, std::string_view window,
                                      const MenuRef& menu,
                                      std::optional<std::pair<double, double>> position) {
  return on_main<std::expected<void, Error>>(
      app, [app, window = std::string(window), menu, position]() -> std::expected<void, Error> {
        if (!menu->holds_items())
          return std::unexpected(Error("only a menu or submenu can pop up"));
        if (!app.get_window(window)) return std::unexpected(Error("window not found: " + window));
        return app.runtime().popup_menu(window, snapshot_menu(app, *menu), position,
                                        choice_handler(app));
      });
}

void refresh_menus(const AppHandle& app) {
  detail::MenuRegistry& menus = app.internals().menus;
  if (MenuRef bar = menus.app_menu())
    app.runtime().set_app_menu(snapshot_menu(app, *bar), choice_handler(app));
  for (const auto& [window, bar] : menus.window_menus()) {
    if (bar)
      (void)app.runtime().set_window_menu(window, snapshot_menu(app, *bar), choice_handler(app));
  }
}

MenuRef default_menu_entities(const AppHandle& app) {
  auto bar = std::make_shared<MenuEntity>(MenuKind::menu, "");
  for (const MenuItem& item : default_menu(app.package_info()).items) {
    detail::MenuLinks::append(*bar, entities_of(item));
  }
  return bar;
}

namespace detail {

void install_menu_snapshot(const AppHandle& app, const Menu& menu) {
  auto bar = std::make_shared<MenuEntity>(MenuKind::menu, "");
  for (const MenuItem& item : menu.items) MenuLinks::append(*bar, entities_of(item));
  app.internals().menus.replace_app_menu(bar);
  app.runtime().set_app_menu(menu, choice_handler(app));
}

}  // namespace detail

}  // namespace trellis
