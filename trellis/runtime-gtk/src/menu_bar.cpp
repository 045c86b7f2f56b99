/*
 * Drives the application menubar through one GMenu model and the application's action map. The
 * constructor registers a fixed table of standard "app.trellis-*" actions plus a present-window
 * action. Each set call clears the previous menu's custom actions and accelerators, empties the
 * model and rebuilds it, adding one numbered action per custom item. A standard item either runs
 * its table function or sends a WebKit editing command to the active window's web view. A set call
 * before registration only stores the menu, and render_again replays it later.
 */
#include "menu_bar.hpp"

#include <webkit2/webkit2.h>

#include <algorithm>

#include "accelerator.hpp"
#include "gtk_window.hpp"
#include "window_icon.hpp"

namespace trellis::gtk {
namespace {

// What a standard item's action acts on when it is chosen.
struct NativeTarget {
  GtkApplication* app;
  const std::optional<AboutMetadata>& about;  // of the menu shown
};

// A standard item's action in the application's action map; "app." + name in a menu.
struct NativeAction {
  PredefinedItem item;
  const char* name;
  void (*run)(const NativeTarget& target);  // null for the items that edit the page
  // Their command, for the web view of the active window.
  const char* editing_command = nullptr;
};

// Builds an entry with no run function, so run sends its command to the page instead.
constexpr NativeAction editing(PredefinedItem item, const char* name, const char* command) {
  return {item, name, nullptr, command};
}

// Without metadata the dialog keeps GTK's defaults. The authors text is passed as a single entry,
// and a response of any kind destroys the dialog.
void show_about_dialog(const NativeTarget& target) {
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
  if (const auto& shown = target.about) {
    gtk_about_dialog_set_program_name(about, shown->name.c_str());
    gtk_about_dialog_set_version(about, shown->version.c_str());
    if (!shown->comments.empty()) gtk_about_dialog_set_comments(about, shown->comments.c_str());
    if (!shown->authors.empty()) {
      const char* authors[] = {shown->authors.c_str(), nullptr};
      gtk_about_dialog_set_authors(about, authors);
    }
    if (shown->icon) {
      if (auto logo = pixbuf_of(*shown->icon)) gtk_about_dialog_set_logo(about, logo.get());
    }
  }
  // The dialog is kept above the active window when there is one.
  if (GtkWindow* parent = gtk_application_get_active_window(target.app)) {
    gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

// Each entry becomes one action at construction. The capture-free lambdas convert to the run
// pointer.
constexpr NativeAction native_actions[] = {
    {PredefinedItem::about, "trellis-about", &show_about_dialog},
    {PredefinedItem::quit, "trellis-quit",
     [](const NativeTarget& on) { g_application_quit(G_APPLICATION(on.app)); }},
    // Services, hiding the other applications and showing them again have no meaning on this
    // desktop: the items stay, and do nothing.
    {PredefinedItem::services, "trellis-services", [](const NativeTarget&) {}},
    {PredefinedItem::hide_others, "trellis-hide-others", [](const NativeTarget&) {}},
    {PredefinedItem::show_all, "trellis-show-all", [](const NativeTarget&) {}},
    {PredefinedItem::hide, "trellis-hide",
     [](const NativeTarget& on) {
       // Hide iconifies every window of the application, not only the active one.
       for (GList* window = gtk_application_get_windows(on.app); window; window = window->next) {
         gtk_window_iconify(GTK_WINDOW(window->data));
       }
     }},
    {PredefinedItem::fullscreen, "trellis-fullscreen",
     [](const NativeTarget& on) {
       GtkWindow* window = gtk_application_get_active_window(on.app);
       GdkWindow* surface = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
       // A window not yet realized has no GDK surface, so there is no state to toggle.
       if (!surface) return;
       // A fullscreen window leaves fullscreen, and any other window enters it.
       if (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) {
         gtk_window_unfullscreen(window);
       } else {
         gtk_window_fullscreen(window);
       }
     }},
    {PredefinedItem::maximize, "trellis-maximize",
     [](const NativeTarget& on) {
       if (GtkWindow* window = gtk_application_get_active_window(on.app)) {
         if (gtk_window_is_maximized(window)) {
           gtk_window_unmaximize(window);
         } else {
           gtk_window_maximize(window);
         }
       }
     }},
    editing(PredefinedItem::undo, "trellis-undo", WEBKIT_EDITING_COMMAND_UNDO),
    editing(PredefinedItem::redo, "trellis-redo", WEBKIT_EDITING_COMMAND_REDO),
    editing(PredefinedItem::cut, "trellis-cut", WEBKIT_EDITING_COMMAND_CUT),
    editing(PredefinedItem::copy, "trellis-copy", WEBKIT_EDITING_COMMAND_COPY),
    editing(PredefinedItem::paste, "trellis-paste", WEBKIT_EDITING_COMMAND_PASTE),
    editing(PredefinedItem::select_all, "trellis-select-all", WEBKIT_EDITING_COMMAND_SELECT_ALL),
    {PredefinedItem::minimize, "trellis-minimize",
     [](const NativeTarget& on) {
       if (GtkWindow* window = gtk_application_get_active_window(on.app)) {
         gtk_window_iconify(window);
       }
     }},
    {PredefinedItem::close_window, "trellis-close-window",
     [](const NativeTarget& on) {
       if (GtkWindow* window = gtk_application_get_active_window(on.app)) gtk_window_close(window);
     }},
};

void run(const NativeAction& native, const NativeTarget& target) {
  if (native.run) {
    native.run(target);
    return;
  }
  // Editing items act on the web view of the active window, if webview_of yields one. Otherwise
  // choosing them does nothing.
  if (WebKitWebView* view = webview_of(gtk_application_get_active_window(target.app))) {
    webkit_web_view_execute_editing_command(view, native.editing_command);
  }
}

const NativeAction* native_action(PredefinedItem item) {
  // A linear search of the table. It returns null for a standard item with no entry, and
  // append_items then leaves that item out.
  const auto* found = std::ranges::find(native_actions, item, &NativeAction::item);
  return found == std::ranges::end(native_actions) ? nullptr : found;
}

// The windows menu's entries: the target is the window's id.
constexpr const char* present_window_action = "trellis-present-window";

}  // namespace

GtkMenuBar::GtkMenuBar(GtkApplication* app) : app_(app) {
  add_native_actions();
}

void GtkMenuBar::add_native_actions() {
  for (const NativeAction& native : native_actions) {
    // The action map holds its own reference, so the adopted one can go when this iteration ends.
    // The lambda keeps a reference to the static table entry and reads about_ at activation, so
    // the About dialog follows the menu shown at that moment.
    auto action = glib::ObjectPtr<GSimpleAction>::adopt(g_simple_action_new(native.name, nullptr));
    native_signals_.push_back(connect_signal<void(GSimpleAction*, GVariant*)>(
        action.get(), "activate", [this, &native](GSimpleAction*, GVariant*) {
          run(native, NativeTarget{app_, about_});
        }));
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action.get()));
  }

  auto present = glib::ObjectPtr<GSimpleAction>::adopt(
      g_simple_action_new(present_window_action, G_VARIANT_TYPE_UINT32));
  native_signals_.push_back(connect_signal<void(GSimpleAction*, GVariant*)>(
      present.get(), "activate", [app = app_](GSimpleAction*, GVariant* id) {
        if (GtkWindow* window = gtk_application_get_window_by_id(app, g_variant_get_uint32(id))) {
          gtk_window_present(window);
        }
      }));
  g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(present.get()));
}

void GtkMenuBar::clear_menu_actions() {
  for (const std::string& action : accelerated_actions_) {
    // Each action that was given keys gets an empty accelerator list, so those keys stop
    // activating it before it is removed.
    const char* none[] = {nullptr};
    gtk_application_set_accels_for_action(app_, action.c_str(), none);
  }
  accelerated_actions_.clear();
  menu_signals_.clear();
  for (const std::string& action : menu_actions_)
    g_action_map_remove_action(G_ACTION_MAP(app_), action.c_str());
  menu_actions_.clear();
}

void GtkMenuBar::append_items(GMenu* menu, const std::vector<MenuItem>& items, bool windows_menu) {
  // Separators split a GMenu into sections.
  auto section = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
  // Items collect into a section until a separator. For example, Cut, Copy, separator, Paste yield
  // two sections, and the last section is appended after the loop even when empty.
  for (const MenuItem& item : items) {
    if (item.predefined == PredefinedItem::separator) {
      g_menu_append_section(menu, nullptr, G_MENU_MODEL(section.get()));
      section = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
      continue;
    }
    if (item.kind == MenuKind::submenu) {
      auto inner = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
      // A disabled submenu is still shown, but with no items.
      if (item.enabled) append_items(inner.get(), item.items, item.windows_menu);
      g_menu_append_submenu(section.get(), item.text.c_str(), G_MENU_MODEL(inner.get()));
      continue;
    }
    std::string action;
    std::optional<Accelerator> accelerator = item.accelerator;
    if (item.predefined) {
      const NativeAction* native = native_action(*item.predefined);
      if (!native) continue;  // a standard item that this desktop has no action for
      action = std::string("app.") + native->name;
      // The About item's metadata is kept for the dialog. An accelerator set on the item wins over
      // the standard one.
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
    // Each action given keys is recorded so clear_menu_actions can take them off.
    if (accelerator) {
      const std::string accel = gtk_accelerator(*accelerator);
      const char* accels[] = {accel.c_str(), nullptr};
      gtk_application_set_accels_for_action(app_, action.c_str(), accels);
      accelerated_actions_.push_back(action);
    }
  }
  g_menu_append_section(menu, nullptr, G_MENU_MODEL(section.get()));
  // A windows menu ends with a section listing each GtkApplicationWindow by title, or by an empty
  // title if it has none. Choosing an entry presents that window through the present-window
  // action, with the window's id as the target.
  if (windows_menu) {
    const std::string present = std::string("app.") + present_window_action;
    auto windows = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
    for (GList* node = gtk_application_get_windows(app_); node; node = node->next) {
      if (!GTK_IS_APPLICATION_WINDOW(node->data)) continue;
      GtkWindow* window = GTK_WINDOW(node->data);
      const char* title = gtk_window_get_title(window);
      auto entry = glib::ObjectPtr<GMenuItem>::adopt(g_menu_item_new(title ? title : "", nullptr));
      g_menu_item_set_action_and_target_value(
          entry.get(), present.c_str(),
          g_variant_new_uint32(gtk_application_window_get_id(GTK_APPLICATION_WINDOW(window))));
      g_menu_append_item(windows.get(), entry.get());
    }
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(windows.get()));
  }
}

std::string GtkMenuBar::add_custom_action(const MenuItem& item) {
  // Names count up from the number of custom actions so far, which clear_menu_actions resets. For
  // example, the third custom item of a menu gets trellis-item-2.
  const std::string name = "trellis-item-" + std::to_string(menu_actions_.size());
  glib::ObjectPtr<GSimpleAction> simple;
  if (item.kind == MenuKind::check) {
    simple = glib::ObjectPtr<GSimpleAction>::adopt(
        g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(item.checked)));
  } else {
    simple = glib::ObjectPtr<GSimpleAction>::adopt(g_simple_action_new(name.c_str(), nullptr));
  }
  // A disabled item keeps its action, disabled, so it is shown but cannot be chosen.
  g_simple_action_set_enabled(simple.get(), item.enabled);
  const bool check = item.kind == MenuKind::check;
  menu_signals_.push_back(connect_signal<void(GSimpleAction*, GVariant*)>(
      simple.get(), "activate", [this, id = item.id, check](GSimpleAction* action, GVariant*) {
        // For a check item, the state is flipped before on_choice_ is told of the id.
        if (check) {
          // A handler of "activate" takes over the toggling that GTK would do for a stateful
          // action.
          const glib::VariantPtr state(g_action_get_state(G_ACTION(action)));
          const bool checked = g_variant_get_boolean(state.get());
          g_simple_action_set_state(action, g_variant_new_boolean(!checked));
        }
        if (on_choice_) on_choice_(MenuEvent{id});
      }));
  g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(simple.get()));
  menu_actions_.push_back(name);
  return "app." + name;
}

void GtkMenuBar::set(const Menu& menu, std::function<void(const MenuEvent&)> on_choice) {
  // Before registration only the menu and the handler are kept; nothing is built or cleared.
  if (!g_application_get_is_registered(G_APPLICATION(app_))) {
    menu_ = menu;
    on_choice_ = std::move(on_choice);
    return;
  }
  // A remote instance neither stores nor shows the menu.
  if (g_application_get_is_remote(G_APPLICATION(app_))) return;
  clear_menu_actions();
  on_choice_ = std::move(on_choice);
  menu_ = menu;
  // Reset so the About dialog reflects only an About item of this menu.
  about_.reset();

  // One model for the life of the runtime: a window takes the application's menubar model when it
  // is made and keeps that one, so a new bar goes into it rather than replacing it.
  const bool first = !model_;
  if (first) model_ = glib::ObjectPtr<GMenu>::adopt(g_menu_new());
  GMenu* bar = model_.get();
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
  if (first) gtk_application_set_menubar(app_, G_MENU_MODEL(bar));
}

void GtkMenuBar::render_again() {
  if (!menu_) return;
  // A copy, since set assigns menu_ from its argument, which would otherwise be menu_ itself.
  // on_choice_ is copied into set's by-value parameter.
  const Menu menu = *menu_;
  set(menu, on_choice_);
}

}  // namespace trellis::gtk
