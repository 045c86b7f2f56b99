/*
 * Builds, links, installs and pops up menus, carrying each operation that admits, links or
 * installs a menu to the main thread through on_main. The creators build a MenuEntity on the
 * calling thread, and create_entity then asks the runtime to admit the operation before handing
 * the entity back. Submenus and bars append their items one at a time, and each append is admitted
 * on its own. Installing records the bar in the registry and hands the runtime a fresh
 * snapshot_menu copy of the tree, with choice_handler as its callback. refresh_menus sends those
 * snapshots again after the entities have changed on the main thread.
 */
#include "trellis/menu_operations.hpp"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "app_state.hpp"
#include "menus/menu_links.hpp"
#include "trellis/runtime.hpp"

namespace trellis {
namespace {

// Carries the operation to the main thread and waits for it; at once when already there. Refused
// once the application shuts down.
template <class Result>
Result on_main(const AppHandle& app, std::move_only_function<Result()> work) {
  Runtime& runtime = app.runtime();
  // On the main thread the work runs inline, so a main-thread caller never waits on itself.
  if (runtime.on_main_thread()) return work();
  // Otherwise waiting_calls is given the value_type of Result, so Result must be an expected-like
  // type that has a value_type member.
  return app.internals().waiting_calls.call<typename Result::value_type>(runtime, std::move(work));
}

// The entity is already built and is only moved into the work. The runtime's admission, keyed by
// operation and subject, decides on the main thread whether the entity or the admission error is
// returned.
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

// Shared by the item, check and icon creators. The accelerator text is parsed only when one is
// given; otherwise the field is left as the entity has it.
MenuRef item_entity(MenuKind kind, std::string id, std::string text, bool enabled,
                    std::optional<std::string> accelerator) {
  auto entity = std::make_shared<MenuEntity>(kind, std::move(id));
  entity->text = std::move(text);
  entity->enabled = enabled;
  if (accelerator) entity->accelerator = parse_accelerator(*accelerator);
  return entity;
}

// Choices of custom items reach the listeners as messages of the loop: one at a time, on the
// main thread, after the native menu's own handler has returned.
std::function<void(const MenuEvent&)> choice_handler(const AppHandle& app) {
  // The handler holds only a weak reference, so a native menu that outlives the application does
  // nothing. The state is locked again inside the posted message because the application may end
  // between the choice and the message.
  std::weak_ptr<detail::AppState> weak = app.internals().weak_from_this();
  return [weak](const MenuEvent& event) {
    auto state = weak.lock();
    if (!state) return;
    state->runtime->post_to_main([weak, event] {
      auto state = weak.lock();
      if (!state) return;
      const AppHandle app(state);
      detail::Seen seen;
      // Check items with the chosen id are toggled in the app menu and in every window bar,
      // sharing one `seen`, before any listener runs. Listeners therefore see the checked state
      // after the toggle.
      detail::toggle_check_items(state->menus.app_menu(), event.id, seen);
      for (const auto& [window, bar] : state->menus.window_menus())
        detail::toggle_check_items(bar, event.id, seen);
      for (const auto& listener : state->menu_event_listeners) listener(app, event);
    });
  };
}

}  // namespace

// Copies the entity's fields into a plain MenuItem for the runtime. Only the about item gets
// AboutMetadata from the package information, and it takes the default window icon only when that
// icon has pixels.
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

// Only the children are copied; the bar itself contributes no fields to the snapshot.
Menu snapshot_menu(const AppHandle& app, const MenuEntity& menu) {
  Menu snapshot;
  for (const MenuRef& child : menu.items()) snapshot.items.push_back(snapshot_item(app, *child));
  return snapshot;
}

std::expected<MenuRef, Error> create_menu_item(const AppHandle& app, std::string id,
                                               std::string text, bool enabled,
                                               std::optional<std::string> accelerator) {
  // The id is copied before it is moved into the entity, because it is still needed as the subject
  // the admission sees.
  const std::string subject = id;
  return create_entity(
      app, MenuOperation::create_item,
      item_entity(MenuKind::item, std::move(id), std::move(text), enabled, std::move(accelerator)),
      subject);
}

std::expected<MenuRef, Error> create_check_item(const AppHandle& app, std::string id,
                                                std::string text, bool enabled, bool checked,
                                                std::optional<std::string> accelerator) {
  // `id` is copied here, not moved, because it is passed as the subject below.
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
  // Without a label, the predefined item's standard label is used.
  std::string text = label ? std::move(*label) : std::string(standard_label(predefined));
  // Predefined items have an empty id and are always enabled. A separator is admitted under the
  // subject "separator"; any other predefined item is admitted under its text.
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
  // The submenu is admitted before any item is appended. On the first failing append its error is
  // returned, and the submenu keeps the items appended before it.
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
  // A menu bar has an empty id and is admitted with an empty subject.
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
        // The checks run in order: the target must hold items, a menu bar is never nested,
        // placement_refusal gets its say, and only then is the append admitted. An item refused by
        // an earlier check is therefore never admitted.
        if (!menu->holds_items())
          return std::unexpected(
              Error("a " + std::string(menu_kind_name(menu->kind())) + " holds no items"));
        if (item->kind() == MenuKind::menu)
          return std::unexpected(Error("a menu bar cannot be an item of a menu"));
        if (auto refused = detail::placement_refusal(*menu, *item))
          return std::unexpected(std::move(*refused));
        // The subject is "separator" for separators, otherwise the id, or the text when the id is
        // empty, which is the case for predefined items.
        const std::string subject = item->predefined == PredefinedItem::separator ? "separator"
                                    : item->id().empty()                          ? item->text
                                                                                  : item->id();
        if (auto admitted = app.runtime().admit_menu_operation(MenuOperation::append, subject);
            !admitted) {
          return admitted;
        }
        // The position is passed as given; append_menu_item passes the largest size_t to mean the
        // end.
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
    // Only the registry changes here. The runtime sees the windows_menu flag only in the next
    // snapshot, which comes from an install or from refresh_menus.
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
    // The registry is updated before the runtime gets the snapshot, and the bar it held before is
    // returned.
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
        // Unlike the app menu, the runtime is asked first, and the registry is updated only when
        // the runtime accepts. A failed set therefore leaves the old bar recorded.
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
        // The menu is snapshotted at pop-up time and is not recorded in the registry, so
        // refresh_menus never sends it again.
        return app.runtime().popup_menu(window, snapshot_menu(app, *menu), position,
                                        choice_handler(app));
      });
}

void refresh_menus(const AppHandle& app) {
  // Must be called on the main thread; unlike the operations above, it does not carry itself
  // there.
  TRELLIS_ASSERT_MAIN_THREAD(app.runtime());
  detail::MenuRegistry& menus = app.internals().menus;
  if (MenuRef bar = menus.app_menu())
    app.runtime().set_app_menu(snapshot_menu(app, *bar), choice_handler(app));
  for (const auto& [window, bar] : menus.window_menus()) {
    if (bar)
      (void)app.runtime().set_window_menu(window, snapshot_menu(app, *bar), choice_handler(app));
  }
}

// Builds entities from the package's default menu items without admission and without going to the
// main thread; nothing is installed.
MenuRef default_menu_entities(const AppHandle& app) {
  auto bar = std::make_shared<MenuEntity>(MenuKind::menu, "");
  for (const MenuItem& item : default_menu(app.package_info()).items) {
    detail::MenuLinks::append(*bar, detail::entities_of(item));
  }
  return bar;
}

namespace detail {

// Rebuilds entities from an existing snapshot so that the registry matches the runtime. The
// runtime is given `menu` itself, not a new snapshot of the rebuilt entities.
void install_menu_snapshot(const AppHandle& app, const Menu& menu) {
  TRELLIS_ASSERT_MAIN_THREAD(app.runtime());
  auto bar = std::make_shared<MenuEntity>(MenuKind::menu, "");
  for (const MenuItem& item : menu.items) MenuLinks::append(*bar, entities_of(item));
  app.internals().menus.replace_app_menu(bar);
  app.runtime().set_app_menu(menu, choice_handler(app));
}

}  // namespace detail

}  // namespace trellis
