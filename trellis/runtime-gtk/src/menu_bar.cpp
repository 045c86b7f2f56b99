#include "gtk_runtime.hpp"

namespace trellis::gtk {
namespace {

const char* native_action(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::quit: return "app.trellis-quit";
    case PredefinedItem::undo: return "app.trellis-undo";
    case PredefinedItem::redo: return "app.trellis-redo";
    case PredefinedItem::cut: return "app.trellis-cut";
    case PredefinedItem::copy: return "app.trellis-copy";
    case PredefinedItem::paste: return "app.trellis-paste";
    case PredefinedItem::select_all: return "app.trellis-select-all";
    case PredefinedItem::minimize: return "app.trellis-minimize";
    case PredefinedItem::close_window: return "app.trellis-close-window";
    case PredefinedItem::separator: break;
  }
  return nullptr;
}

}  // namespace

void GtkRuntime::set_app_menu(const Menu& menu, std::function<void(const MenuEvent&)> on_choice) {
  if (g_application_get_is_remote(G_APPLICATION(app_.get()))) return;
  for (const std::string& action : accelerated_actions_) {
    const char* none[] = {nullptr};
    gtk_application_set_accels_for_action(app_.get(), action.c_str(), none);
  }
  accelerated_actions_.clear();
  menu_signals_.clear();
  for (const std::string& action : menu_actions_) g_action_map_remove_action(G_ACTION_MAP(app_.get()), action.c_str());
  menu_actions_.clear();
  on_menu_choice_ = std::move(on_choice);

  auto bar = GObjectPtr<GMenu>::adopt(g_menu_new());
  for (const Submenu& submenu : menu.submenus) {
    auto items = GObjectPtr<GMenu>::adopt(g_menu_new());
    // Separators split a GMenu into sections.
    auto section = GObjectPtr<GMenu>::adopt(g_menu_new());
    for (const MenuItem& item : submenu.items) {
      if (item.predefined == PredefinedItem::separator) {
        g_menu_append_section(items.get(), nullptr, G_MENU_MODEL(section.get()));
        section = GObjectPtr<GMenu>::adopt(g_menu_new());
        continue;
      }
      std::string action;
      if (item.predefined) {
        action = native_action(*item.predefined);
      } else {
        const std::string name = "trellis-item-" + std::to_string(menu_actions_.size());
        auto simple = GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(name.c_str(), nullptr));
        g_simple_action_set_enabled(simple.get(), item.enabled);
        menu_signals_.push_back(connect_signal<void(GSimpleAction*, GVariant*)>(
            simple.get(), "activate", [this, id = item.id](GSimpleAction*, GVariant*) {
              if (on_menu_choice_) on_menu_choice_(MenuEvent{id});
            }));
        g_action_map_add_action(G_ACTION_MAP(app_.get()), G_ACTION(simple.get()));
        menu_actions_.push_back(name);
        action = "app." + name;
      }
      g_menu_append(section.get(), item.text.c_str(), action.c_str());
      if (item.accelerator) {
        if (auto accel = gtk_accelerator(*item.accelerator)) {
          const char* accels[] = {accel->c_str(), nullptr};
          gtk_application_set_accels_for_action(app_.get(), action.c_str(), accels);
          accelerated_actions_.push_back(action);
        }
      }
    }
    g_menu_append_section(items.get(), nullptr, G_MENU_MODEL(section.get()));
    g_menu_append_submenu(bar.get(), submenu.text.c_str(), G_MENU_MODEL(items.get()));
  }
  gtk_application_set_menubar(app_.get(), G_MENU_MODEL(bar.get()));
}

}  // namespace trellis::gtk
