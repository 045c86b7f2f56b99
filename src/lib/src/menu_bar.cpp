/*
 * Builds the application's menu bar from constant tables and installs it. Each SubmenuRow lists
 * its ItemRows in the order they are created. build_menu creates each item through trellis and
 * stores it at the row's shown_at slot, so the submenu shows items in display order rather than
 * creation order. A submenu without a title takes the package name, and the Window submenu is also
 * registered as the windows menu. setup_app builds the bar and then installs it; the first failing
 * call ends the work and its error is returned.
 */
#include "corvane_os_lib/menu_bar.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/context.hpp"
#include "trellis/menu_operations.hpp"

namespace corvane_os_lib {
namespace {

using trellis::MenuRef;
using trellis::PredefinedItem;

// One item of a submenu, in the order it is created: a custom item (id, label, accelerator) or a
// standard one (its kind, with a label of its own or the standard label), and its place in the
// submenu as shown.
struct ItemRow {
  std::optional<PredefinedItem> standard;  // none: a custom item
  std::string_view id;
  std::optional<std::string_view> label;  // none: the standard item's own label
  bool product_follows_label = false;     // "About " + the product name
  std::string_view accelerator;
  // Index into the submenu's `shown` vector in build_menu; the static_assert below keeps it unique
  // and below the submenu's item count.
  std::size_t shown_at = 0;
};

// A custom item always has a label and never has the product name appended.
constexpr ItemRow custom(std::string_view id, std::string_view label, std::string_view accelerator,
                         std::size_t shown_at) {
  return {std::nullopt, id, label, false, accelerator, shown_at};
}
// Leaves the label empty, so create_predefined_item receives no label for this item.
constexpr ItemRow standard(PredefinedItem item, std::size_t shown_at) {
  return {item, {}, std::nullopt, false, {}, shown_at};
}
constexpr ItemRow standard(PredefinedItem item, std::string_view label, std::size_t shown_at) {
  return {item, {}, label, false, {}, shown_at};
}
// label_of appends the product name, so "Quit " with product "Corvane" becomes "Quit Corvane".
constexpr ItemRow before_product(PredefinedItem item, std::string_view label,
                                 std::size_t shown_at) {
  return {item, {}, label, true, {}, shown_at};
}

// A submenu: its title (none: the product name), its items and whether the menu system lists the
// application's windows in it.
struct SubmenuRow {
  // When empty, build_menu uses the package name, as for the application submenu.
  std::optional<std::string_view> title;
  std::span<const ItemRow> items;
  bool windows_menu = false;
};

// Settings… is made first and shown third.
constexpr ItemRow application_items[] = {
    custom("settings", "Settings\u2026", "CmdOrCtrl+,", 2),
    before_product(PredefinedItem::about, "About ", 0),
    standard(PredefinedItem::separator, 1),
    standard(PredefinedItem::separator, 3),
    standard(PredefinedItem::services, "Services", 4),
    standard(PredefinedItem::separator, 5),
    before_product(PredefinedItem::hide, "Hide ", 6),
    standard(PredefinedItem::hide_others, "Hide Others", 7),
    standard(PredefinedItem::show_all, 8),
    standard(PredefinedItem::separator, 9),
    before_product(PredefinedItem::quit, "Quit ", 10),
};
constexpr ItemRow edit_items[] = {
    standard(PredefinedItem::undo, 0),       standard(PredefinedItem::redo, 1),
    standard(PredefinedItem::separator, 2),  standard(PredefinedItem::cut, 3),
    standard(PredefinedItem::copy, 4),       standard(PredefinedItem::paste, 5),
    standard(PredefinedItem::select_all, 6),
};
constexpr ItemRow view_items[] = {
    custom("reload", "Reload", "CmdOrCtrl+R", 0),
    standard(PredefinedItem::separator, 1),
    standard(PredefinedItem::fullscreen, "Enter Full Screen", 2),
};
constexpr ItemRow window_items[] = {
    standard(PredefinedItem::minimize, "Minimize", 0),
    standard(PredefinedItem::maximize, "Zoom", 1),
    standard(PredefinedItem::separator, 2),
    standard(PredefinedItem::close_window, "Close Window", 3),
};

// The bar from left to right.
constexpr SubmenuRow menu_bar[] = {
    {std::nullopt, application_items},
    {"Edit", edit_items},
    {"View", view_items},
    {"Window", window_items, true},
};

// Each place of a submenu is taken by exactly one item.
constexpr bool places_are_distinct(std::span<const ItemRow> items) {
  // For a submenu of n items, each place from 0 to n-1 must be claimed exactly once. With n items
  // that makes shown_at a permutation, so shown[row.shown_at] stays in range and no slot is left
  // default. Places {0, 2} for two items fail at place 1, which no item takes.
  for (std::size_t place = 0; place < items.size(); ++place) {
    std::size_t taken = 0;
    for (const ItemRow& item : items) taken += item.shown_at == place ? 1 : 0;
    if (taken != 1) return false;
  }
  return true;
}
// Checked at compile time, so a table edit that repeats or skips a place does not build.
static_assert(places_are_distinct(application_items) && places_are_distinct(edit_items) &&
              places_are_distinct(view_items) && places_are_distinct(window_items));

// Returns nothing only when the row has no label, and the predefined item then uses its own.
// Otherwise the row's label is returned, with the product appended when the row asks for it.
std::optional<std::string> label_of(const ItemRow& row, const std::string& product) {
  if (!row.label) return std::nullopt;
  std::string label(*row.label);
  if (row.product_follows_label) label += product;
  return label;
}

// Custom items are created enabled, with their id and accelerator; value_or("") never applies,
// because custom rows always carry a label.
std::expected<MenuRef, trellis::Error> create_item(const trellis::AppHandle& app,
                                                   const ItemRow& row, const std::string& product) {
  if (!row.standard) {
    return trellis::create_menu_item(app, std::string(row.id), label_of(row, product).value_or(""),
                                     true, std::string(row.accelerator));
  }
  return trellis::create_predefined_item(app, *row.standard, label_of(row, product));
}

}  // namespace

std::expected<trellis::MenuRef, trellis::Error> build_menu(const trellis::AppHandle& app) {
  // The package name serves as the application submenu's title and ends the About, Hide and Quit
  // labels.
  const std::string product = app.package_info().name;
  std::vector<MenuRef> submenus;
  for (const SubmenuRow& submenu : menu_bar) {
    // Sized to the item count and filled by shown_at, not in loop order.
    std::vector<MenuRef> shown(submenu.items.size());
    for (const ItemRow& row : submenu.items) {
      auto item = create_item(app, row, product);
      // The first failure ends the build; items already made are not put into any submenu.
      if (!item) return std::unexpected(std::move(item.error()));
      shown[row.shown_at] = std::move(*item);
    }
    const std::string title = submenu.title ? std::string(*submenu.title) : product;
    auto made = trellis::create_submenu(app, title, true, shown);
    if (!made) return std::unexpected(std::move(made.error()));
    // Only the submenu flagged windows_menu, which is Window, is registered with the menu system.
    if (submenu.windows_menu) {
      if (auto registered = trellis::set_as_windows_menu(app, *made); !registered) {
        return std::unexpected(std::move(registered.error()));
      }
    }
    submenus.push_back(std::move(*made));
  }
  // Submenus go in the order of menu_bar, from left to right.
  return trellis::create_menu_bar(app, submenus);
}

// Builds the bar first and installs it only when every item and submenu was created.
std::expected<void, trellis::Error> setup_app(const trellis::AppHandle& app) {
  auto bar = build_menu(app);
  if (!bar) return std::unexpected(std::move(bar.error()));
  if (auto installed = trellis::install_app_menu(app, *bar); !installed) {
    return std::unexpected(std::move(installed.error()));
  }
  return {};
}

}  // namespace corvane_os_lib
