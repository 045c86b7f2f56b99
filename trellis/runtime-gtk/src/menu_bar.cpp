#include "gtk_runtime.hpp"

namespace trellis::gtk {
namespace {

const char* native_action(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::about:
      return "app.trellis-about";
    case PredefinedItem::services:
      return "app.trellis-services";
    case PredefinedItem::hide:
      return "app.trellis-hide";
    case PredefinedItem::hide_others:
      return "app.trellis-hide-others";
    case PredefinedItem::show_all:
      return "app.trellis-show-all";
    case PredefinedItem::quit:
      return "app.trellis-quit";
    case PredefinedItem::undo:
      return "app.trellis-undo";
    case PredefinedItem::redo:
      return "app.trellis-redo";
    case PredefinedItem::cut:
      return "app.trellis-cut";
    case PredefinedItem::copy:
      return "app.trellis-copy";
    case PredefinedItem::paste:
      return "app.trellis-paste";
    case PredefinedItem::select_all:
      return "app.trellis-select-all";
    case PredefinedItem::fullscreen:
      return "app.trellis-fullscreen";
    case PredefinedItem::minimize:
      return "app.trellis-minimize";
    case PredefinedItem::maximize:
      return "app.trellis-maximize";
    case PredefinedItem::close_window:
      return "app.trellis-close-window";
    case PredefinedItem::separator:
      break;
  }
  return nullptr;
}

// The key equivalents this desktop gives standard items that were given none.
std::optional<Accelerator> standard_accelerator(PredefinedItem item) {
  Accelerator accelerator;
  accelerator.primary = true;
  switch (item) {
    case PredefinedItem::quit:
      accelerator.key = 'q';
      break;
    case PredefinedItem::close_window:
      accelerator.key = 'w';
      break;
    case PredefinedItem::minimize:
      accelerator.key = 'm';
      break;
    case PredefinedItem::fullscreen:
      accelerator.primary = false;
      accelerator.key = FunctionKey{11};
      break;
    default:
      return std::nullopt;
  }
  return accelerator;
}

}  // namespace

void GtkRuntime::clear_menu_actions() {
  for (const std::string& action : accelerated_actions_) {
    const char* none[] = {nullptr};
    gtk_application_set_accels_for_action(app_.get(), action.c_str(), none);
  }
  accelerated_actions_.clear();
  menu_signals_.clear();
  for (const std::string& action : menu_actions_)
    g_action_map_remove_action(G_ACTION_MAP(app_.get()), action.c_str());
  menu_actions_.clear();
}

void GtkRuntime::append_items(GMenu* menu, const std::vector<MenuItem>& items, bool windows_menu) {
  // Separators split a GMenu into sections.
  auto section = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
  for (const MenuItem& item : items) {
    if (item.predefined == PredefinedItem::separator) {
      g_menu_append_section(menu, nullptr, G_MENU_MODEL(section.get()));
      section = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
      continue;
    }
    if (item.kind == MenuKind::submenu) {
      auto inner = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
      if (item.enabled) append_items(inner.get(), item.items, item.windows_menu);
      g_menu_append_submenu(section.get(), item.text.c_str(), G_MENU_MODEL(inner.get()));
      continue;
    }
    std::string action;
    std::optional<Accelerator> accelerator = item.accelerator;
    if (item.predefined) {
      action = native_action(*item.predefined);
      if (*item.predefined == PredefinedItem::about) about_ = item.about;
      if (!accelerator) accelerator = standard_accelerator(*item.predefined);
    } else {
      action = add_custom_action(item);
    }
    auto entry =
        glib::ObjectPtr<GMenuItem>::adopt(g_menu_item_new(item.text.c_str(), action.c_str()));
    if (item.icon) {
      auto icon = glib::ObjectPtr<GIcon>::adopt(g_themed_icon_new(item.icon->c_str()));
      g_menu_item_set_icon(entry.get(), icon.get());
    }
    g_menu_append_item(section.get(), entry.get());
    if (accelerator) {
      const std::string accel = gtk_accelerator(*accelerator);
      const char* accels[] = {accel.c_str(), nullptr};
      gtk_application_set_accels_for_action(app_.get(), action.c_str(), accels);
      accelerated_actions_.push_back(action);
    }
  }
  g_menu_append_section(menu, nullptr, G_MENU_MODEL(section.get()));
  if (windows_menu) {
    auto windows = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
    for (GList* node = gtk_application_get_windows(app_.get()); node; node = node->next) {
      if (!GTK_IS_APPLICATION_WINDOW(node->data)) continue;
      GtkWindow* window = GTK_WINDOW(node->data);
      const char* title = gtk_window_get_title(window);
      auto entry = glib::ObjectPtr<GMenuItem>::adopt(g_menu_item_new(title ? title : "", nullptr));
      g_menu_item_set_action_and_target_value(
          entry.get(), "app.trellis-present-window",
          g_variant_new_uint32(gtk_application_window_get_id(GTK_APPLICATION_WINDOW(window))));
      g_menu_append_item(windows.get(), entry.get());
    }
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(windows.get()));
  }
}

std::string GtkRuntime::add_custom_action(const MenuItem& item) {
  const std::string name = "trellis-item-" + std::to_string(menu_actions_.size());
  glib::ObjectPtr<GSimpleAction> simple;
  if (item.kind == MenuKind::check) {
    simple = glib::ObjectPtr<GSimpleAction>::adopt(
        g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(item.checked)));
  } else {
    simple = glib::ObjectPtr<GSimpleAction>::adopt(g_simple_action_new(name.c_str(), nullptr));
  }
  g_simple_action_set_enabled(simple.get(), item.enabled);
  const bool check = item.kind == MenuKind::check;
  menu_signals_.push_back(connect_signal<void(GSimpleAction*, GVariant*)>(
      simple.get(), "activate", [this, id = item.id, check](GSimpleAction* action, GVariant*) {
        if (check) {
          // A handler of "activate" takes over the toggling that GTK would do for a stateful
          // action.
          const glib::VariantPtr state(g_action_get_state(G_ACTION(action)));
          const bool checked = g_variant_get_boolean(state.get());
          g_simple_action_set_state(action, g_variant_new_boolean(!checked));
        }
        if (on_menu_choice_) on_menu_choice_(MenuEvent{id});
      }));
  g_action_map_add_action(G_ACTION_MAP(app_.get()), G_ACTION(simple.get()));
  menu_actions_.push_back(name);
  return "app." + name;
}

void GtkRuntime::set_app_menu(const Menu& menu, std::function<void(const MenuEvent&)> on_choice) {
  if (!g_application_get_is_registered(G_APPLICATION(app_.get()))) {
    // GTK takes a menu bar only from a registered application: it is put up at registration.
    app_menu_ = menu;
    on_menu_choice_ = std::move(on_choice);
    return;
  }
  if (g_application_get_is_remote(G_APPLICATION(app_.get()))) return;
  clear_menu_actions();
  on_menu_choice_ = std::move(on_choice);
  app_menu_ = menu;
  about_.reset();

  // One model for the life of the runtime: a window takes the application's menubar model when it
  // is made and keeps that one, so a new bar goes into it rather than replacing it.
  const bool first = !menubar_;
  if (first) menubar_ = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
  GMenu* bar = menubar_.get();
  g_menu_remove_all(bar);
  for (const MenuItem& entry : menu.items) {
    if (entry.kind != MenuKind::submenu) {
      // A plain item on the bar itself: a section of one.
      append_items(bar, {entry}, false);
      continue;
    }
    auto items = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
    if (entry.enabled) append_items(items.get(), entry.items, entry.windows_menu);
    g_menu_append_submenu(bar, entry.text.c_str(), G_MENU_MODEL(items.get()));
  }
  // Without a desktop shell that shows it, each GtkApplicationWindow puts this bar above its
  // content, so every window of the application shows it.
  if (first) gtk_application_set_menubar(app_.get(), G_MENU_MODEL(bar));
}

void GtkRuntime::render_app_menu_again() {
  if (!app_menu_) return;
  const Menu menu = *app_menu_;
  set_app_menu(menu, on_menu_choice_);
}

}  // namespace trellis::gtk
