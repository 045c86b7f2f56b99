/*
 * Reads accelerator text into Accelerator records, supplies the standard items' labels and key
 * equivalents, builds the default menu bar, and keeps the shared graph of menu entities. Each
 * entity links down through its items and up through its holders. walk_down and walk_up follow
 * those links with an explicit stack and a seen set, so a shared entity is visited once and deep
 * nesting never deepens the call stack. placement_refusal uses both walks to judge where an item
 * may be placed, and entities_of turns a MenuItem snapshot into a new tree of entities.
 */
#include "trellis/menu.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "menu_links.hpp"
#include "trellis/ascii_case.hpp"

namespace trellis {
namespace {

using detail::Seen;

// Visits `top` and every entity below it, each once, in display order, with its level (`top` is
// 1), while `visit` returns true. Iterative and counting each entity once, so that neither the
// depth nor any sharing of a menu makes a walk cost more than the entities in it.
template <class Entity, class Visit>
void walk_down(Entity& top, Seen& seen, Visit visit) {
  // The level is fixed when an entity is pushed; an entity reached by two paths keeps the level of
  // its first visit in display order.
  std::vector<std::pair<Entity*, std::size_t>> stack{{&top, 1}};
  while (!stack.empty()) {
    const auto [entity, level] = stack.back();
    stack.pop_back();
    // An entity already in `seen` is skipped along with everything below it, so a menu shared
    // under several parents is walked once.
    if (!seen.insert(entity).second) continue;
    if (!visit(*entity, level)) return;
    const auto& items = entity->items();
    // Children are pushed in reverse so the first child is popped next, which gives display
    // (pre-order) order.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      stack.emplace_back(it->get(), level + 1);
  }
}

// Visits `bottom` and every menu that holds it, directly or further up, each once, with its level
// (`bottom` is 1), while `visit` returns true.
template <class Visit>
void walk_up(const MenuEntity& bottom, Seen& seen, Visit visit) {
  // `seen` may come from an earlier walk; if `bottom` is already in it, nothing at all is visited.
  if (!seen.insert(&bottom).second) return;
  if (!visit(bottom, std::size_t{1})) return;
  std::vector<std::pair<MenuRef, std::size_t>> stack;
  // Direct holders are level 2, and each menu further up adds one level. Holders come in no
  // display order; each is visited only once.
  detail::MenuLinks::for_each_holder(
      bottom, [&](MenuRef holder) { stack.emplace_back(std::move(holder), 2); });
  while (!stack.empty()) {
    auto [entity, level] = std::move(stack.back());
    stack.pop_back();
    if (!seen.insert(entity.get()).second) continue;
    if (!visit(*entity, level)) return;
    // A holder reached by two routes keeps the level of whichever route the stack pops first.
    detail::MenuLinks::for_each_holder(*entity, [&, level = level](MenuRef holder) {
      stack.emplace_back(std::move(holder), level + 1);
    });
  }
}

// A key as accelerator text writes it: one printable character, a name, or F1 to F24.
std::optional<AcceleratorKey> read_key(std::string_view part) {
  // A single printable character is the key itself, lowercased, so "R" and "r" are one key. The
  // space is not graphic, so it must be written "space".
  if (part.size() == 1 && std::isgraph(static_cast<unsigned char>(part[0])))
    return ascii_lower(part[0]);
  const std::string name = ascii_lower(part);
  const auto named = std::ranges::find(accelerator_key_names, name,
                                       &std::pair<std::string_view, AcceleratorKey>::first);
  if (named != accelerator_key_names.end()) return named->second;
  // Function-key text is 'f' plus one or two digits with no leading zero, so "f0" and "f05" are
  // refused. A lone "f" was already taken as a character above.
  if (name.size() < 2 || name.size() > 3 || name[0] != 'f' || name[1] == '0') return std::nullopt;
  if (!std::all_of(name.begin() + 1, name.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  // There are at most two digits, so stoi cannot overflow. "F11" gives 11; "F25" passes the digit
  // test but fails the range check.
  const int number = std::stoi(name.substr(1));
  if (number < 1 || number > 24) return std::nullopt;
  return FunctionKey{number};
}

}  // namespace

namespace detail {

// Walks up from `menu` and from what `item` holds, never through the whole of the menus above;
// the depth counts from the highest menu above `menu` down to the deepest menu in `item` (only
// menus hold items, so a path's levels are its menus).
std::optional<Error> placement_refusal(const MenuEntity& menu, const MenuEntity& item) {
  // First, every menu at or above `menu` goes into `above`. levels_above is the longest way up,
  // with `menu` itself counted as 1, so a top-level bar gives 1.
  Seen above;
  std::size_t levels_above = 0;
  walk_up(menu, above, [&](const MenuEntity&, std::size_t level) {
    levels_above = std::max(levels_above, level);
    return true;
  });
  bool holds_menu = false;
  std::size_t levels_within = 0;
  Seen below;
  // Second, the walk goes over `item`'s own tree. Only entities that hold items count toward
  // depth, so a plain item adds 0 and a submenu holding a submenu adds 2.
  walk_down(item, below, [&](const MenuEntity& entity, std::size_t level) {
    // If `menu` is `item` or lies inside it, placing it would make a cycle, and the walk stops
    // there.
    holds_menu = &entity == &menu;
    if (entity.holds_items()) levels_within = std::max(levels_within, level);
    return !holds_menu;
  });
  if (holds_menu) return Error("a menu cannot contain itself");
  // Example: a submenu holding one nested submenu, appended to a submenu of a bar, gives 2 above
  // plus 2 within, 4 levels.
  if (levels_above + levels_within > max_menu_depth) {
    return Error("menus cannot nest more than " + std::to_string(max_menu_depth) + " levels deep");
  }
  // Third, each entity in `item`'s tree is walked up through its current holders. Reaching any
  // menu in `above` means the entity already sits below that menu and would show twice.
  bool repeated = false;
  Seen checked;
  Seen reached;
  walk_down(item, checked, [&](const MenuEntity& entity, std::size_t) {
    // `reached` is shared by all the upward walks, so each holder is examined once in total.
    // Example: X sits in submenu S of bar B, and X is placed in submenu T of B; `above` is {T, B},
    // and the walk up from X reaches S and then B, so the placement is refused.
    walk_up(entity, reached, [&](const MenuEntity& holder, std::size_t) {
      repeated = above.contains(&holder);
      return !repeated;
    });
    return !repeated;
  });
  if (repeated) return Error("an item can appear only once in a menu");
  return std::nullopt;
}

// A null menu is ignored. Every check item below the menu with that id is flipped, not only the
// first. `seen` belongs to the caller, so menus toggled with one set flip an entity they share
// only once.
void toggle_check_items(const MenuRef& menu, const std::string& id, Seen& seen) {
  if (!menu) return;
  walk_down(*menu, seen, [&](MenuEntity& entity, std::size_t) {
    if (entity.kind() == MenuKind::check && entity.id() == id) entity.checked = !entity.checked;
    return true;
  });
}

MenuRef entities_of(const MenuItem& item) {
  // Builds new entities for the item and, recursively, its children, so the result shares nothing
  // with existing entities. The recursion is as deep as the item's nesting.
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

}  // namespace detail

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
  // Reached only for a value outside the enumerators.
  return "";
}

std::optional<Accelerator> parse_accelerator(std::string_view text) {
  Accelerator accelerator;
  // The text is kept as written before the loop consumes the view.
  accelerator.text = std::string(text);
  std::optional<AcceleratorKey> key;
  while (!text.empty()) {
    // The key may itself be "+": "CmdOrCtrl++" ends in the key "+".
    const auto plus = text.find('+', 1);
    const std::string_view part = text.substr(0, plus);
    // Trace of "CmdOrCtrl++": the search starts at index 1, so the first part is "CmdOrCtrl" and
    // the rest is "+". "+" holds no later plus, so it is the last part and read_key takes it as
    // the key.
    text = plus == std::string_view::npos ? std::string_view{} : text.substr(plus + 1);
    // Matching ignores letter case, so "SHIFT" sets shift; a repeated modifier just sets its flag
    // again.
    const std::string name = ascii_lower(part);
    const auto modifier = std::ranges::find(
        accelerator_modifier_names, name, &std::pair<std::string_view, bool Accelerator::*>::first);
    if (modifier != accelerator_modifier_names.end()) {
      accelerator.*(modifier->second) = true;
    } else if (text.empty()) {  // the key comes last
      key = read_key(part);
      if (!key) return std::nullopt;
    } else {
      // A part that is neither a modifier nor last, such as "Q" in "Q+Ctrl", makes the whole text
      // invalid.
      return std::nullopt;
    }
  }
  // Without a key the result is nullopt. Empty text, modifiers only ("Ctrl+Shift") and a trailing
  // plus ("Ctrl+" splits into "Ctrl" and nothing) all end here.
  if (!key) return std::nullopt;
  accelerator.key = *key;
  return accelerator;
}

std::optional<Accelerator> standard_accelerator(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::quit:
      // Built by parsing, so the text field reads "CmdOrCtrl+Q" and the flags equal those of any
      // item given that text.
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
  // Text that does not parse leaves the item without an accelerator, but the item is still made.
  if (accelerator) item.accelerator = parse_accelerator(*accelerator);
  return item;
}

MenuItem MenuItem::predefined_item(PredefinedItem predefined, std::string text,
                                   std::optional<std::string> accelerator) {
  MenuItem item;
  item.kind = MenuKind::predefined;
  // The text is kept as given, even when empty; no standard label is filled in here.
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

namespace {

MenuItem with_standard_accelerator(MenuItem item) {
  // `predefined` must be set. Any accelerator the item had is replaced, and an item with no
  // standard one ends with none.
  item.accelerator = standard_accelerator(*item.predefined);
  return item;
}

}  // namespace

Menu default_menu(const PackageInformation& package) {
  // For a package named "Notes": a "Notes" submenu with "Quit Notes" on CmdOrCtrl+Q; Edit with no
  // accelerators; and Window with Minimize (CmdOrCtrl+M) and Close Window (CmdOrCtrl+W) on either
  // side of a separator.
  return Menu{{
      MenuItem::submenu(package.name, {with_standard_accelerator(MenuItem::predefined_item(
                                          PredefinedItem::quit, "Quit " + package.name))}),
      MenuItem::submenu(
          "Edit", {MenuItem::predefined_item(PredefinedItem::undo, "Undo"),
                   MenuItem::predefined_item(PredefinedItem::redo, "Redo"), MenuItem::separator(),
                   MenuItem::predefined_item(PredefinedItem::cut, "Cut"),
                   MenuItem::predefined_item(PredefinedItem::copy, "Copy"),
                   MenuItem::predefined_item(PredefinedItem::paste, "Paste"),
                   MenuItem::predefined_item(PredefinedItem::select_all, "Select All")}),
      MenuItem::submenu("Window", {with_standard_accelerator(MenuItem::predefined_item(
                                       PredefinedItem::minimize, "Minimize")),
                                   MenuItem::separator(),
                                   with_standard_accelerator(MenuItem::predefined_item(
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

std::optional<MenuKind> menu_kind_named(std::string_view name) {
  for (const MenuKind kind : {MenuKind::menu, MenuKind::submenu, MenuKind::item,
                              MenuKind::predefined, MenuKind::check, MenuKind::icon}) {
    // The comparison is exact: "Check" names a kind, but "check" does not.
    if (menu_kind_name(kind) == name) return kind;
  }
  return std::nullopt;
}

MenuRef MenuEntity::find(std::string_view id) {
  MenuRef found;
  Seen seen;
  walk_down(*this, seen, [&](MenuEntity& entity, std::size_t level) {
    // Level 1 is this entity, so it never matches itself. An empty id never matches, so find("")
    // gives nullptr. The walk stops at the first match in display order.
    if (level > 1 && !entity.id().empty() && entity.id() == id) found = entity.shared_from_this();
    return !found;
  });
  return found;
}

MenuRef MenuEntity::remove_item(std::size_t position) {
  // A position at or past the end changes nothing.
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

}  // namespace trellis
