#include "corvane_os_lib/menu_bar.hpp"

#include <string>
#include <vector>

#include "trellis/context.hpp"

namespace corvane_os_lib {
namespace {

using trellis::MenuRef;
using trellis::PredefinedItem;

// Creates the items in the order listed, stopping at the first failure.
class ItemMaker {
 public:
  explicit ItemMaker(const trellis::AppHandle& app) : app_(app) {}

  bool custom(std::string id, std::string label, std::string accelerator) {
    return keep(trellis::create_menu_item(app_, std::move(id), std::move(label), true, std::move(accelerator)));
  }
  bool standard(PredefinedItem item, std::optional<std::string> label = std::nullopt) {
    return keep(trellis::create_predefined_item(app_, item, std::move(label)));
  }
  bool submenu(std::string title, const std::vector<MenuRef>& items) {
    return keep(trellis::create_submenu(app_, std::move(title), true, items));
  }

  MenuRef take() { return made_; }
  trellis::Error error() const { return *error_; }

 private:
  bool keep(std::expected<MenuRef, trellis::Error> made) {
    if (!made) {
      error_ = std::move(made.error());
      return false;
    }
    made_ = std::move(*made);
    return true;
  }

  const trellis::AppHandle& app_;
  MenuRef made_;
  std::optional<trellis::Error> error_;
};

}  // namespace

std::expected<trellis::MenuRef, trellis::Error> build_menu(const trellis::AppHandle& app) {
  ItemMaker make(app);
  auto failed = [&] { return std::unexpected(make.error()); };

  MenuRef app_submenu;
  {
    const std::string product = app.package_info().name;
    // Settings… is made first and shown third.
    if (!make.custom("settings", "Settings\u2026", "CmdOrCtrl+,")) return failed();
    const MenuRef settings = make.take();
    if (!make.standard(PredefinedItem::about, "About " + product)) return failed();
    const MenuRef about = make.take();
    std::vector<MenuRef> separators;
    for (int i = 0; i < 2; ++i) {
      if (!make.standard(PredefinedItem::separator)) return failed();
      separators.push_back(make.take());
    }
    if (!make.standard(PredefinedItem::services, "Services")) return failed();
    const MenuRef services = make.take();
    if (!make.standard(PredefinedItem::separator)) return failed();
    separators.push_back(make.take());
    if (!make.standard(PredefinedItem::hide, "Hide " + product)) return failed();
    const MenuRef hide = make.take();
    if (!make.standard(PredefinedItem::hide_others, "Hide Others")) return failed();
    const MenuRef hide_others = make.take();
    if (!make.standard(PredefinedItem::show_all)) return failed();
    const MenuRef show_all = make.take();
    if (!make.standard(PredefinedItem::separator)) return failed();
    separators.push_back(make.take());
    if (!make.standard(PredefinedItem::quit, "Quit " + product)) return failed();
    const MenuRef quit = make.take();
    if (!make.submenu(product, {about, separators[0], settings, separators[1], services, separators[2], hide,
                                hide_others, show_all, separators[3], quit})) {
      return failed();
    }
    app_submenu = make.take();
  }

  std::vector<MenuRef> edit_items;
  for (PredefinedItem item : {PredefinedItem::undo, PredefinedItem::redo, PredefinedItem::separator,
                              PredefinedItem::cut, PredefinedItem::copy, PredefinedItem::paste,
                              PredefinedItem::select_all}) {
    if (!make.standard(item)) return failed();
    edit_items.push_back(make.take());
  }
  if (!make.submenu("Edit", edit_items)) return failed();
  const MenuRef edit = make.take();

  std::vector<MenuRef> view_items;
  if (!make.custom("reload", "Reload", "CmdOrCtrl+R")) return failed();
  view_items.push_back(make.take());
  if (!make.standard(PredefinedItem::separator)) return failed();
  view_items.push_back(make.take());
  if (!make.standard(PredefinedItem::fullscreen, "Enter Full Screen")) return failed();
  view_items.push_back(make.take());
  if (!make.submenu("View", view_items)) return failed();
  const MenuRef view = make.take();

  std::vector<MenuRef> window_items;
  if (!make.standard(PredefinedItem::minimize, "Minimize")) return failed();
  window_items.push_back(make.take());
  if (!make.standard(PredefinedItem::maximize, "Zoom")) return failed();
  window_items.push_back(make.take());
  if (!make.standard(PredefinedItem::separator)) return failed();
  window_items.push_back(make.take());
  if (!make.standard(PredefinedItem::close_window, "Close Window")) return failed();
  window_items.push_back(make.take());
  if (!make.submenu("Window", window_items)) return failed();
  const MenuRef window = make.take();

  if (auto registered = trellis::set_as_windows_menu(app, window); !registered) {
    return std::unexpected(std::move(registered.error()));
  }
  return trellis::create_menu_bar(app, {app_submenu, edit, view, window});
}

std::expected<void, trellis::Error> setup_app(const trellis::AppHandle& app) {
  auto bar = build_menu(app);
  if (!bar) return std::unexpected(std::move(bar.error()));
  if (auto installed = trellis::install_app_menu(app, *bar); !installed) {
    return std::unexpected(std::move(installed.error()));
  }
  return {};
}

}  // namespace corvane_os_lib
