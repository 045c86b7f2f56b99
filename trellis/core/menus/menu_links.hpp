#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "trellis/error.hpp"
#include "trellis/menu.hpp"

// What the application's menu operations need of the model besides its public face: linking an
// entity into a menu, and the rules that linking keeps.
namespace trellis::detail {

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

// Why `item` cannot go into `menu`, if it cannot: it holds `menu` (a menu would contain itself);
// it would nest menus deeper than max_menu_depth; or some entity at or below it is already below a
// menu at or above `menu`, where it would show twice.
std::optional<Error> placement_refusal(const MenuEntity& menu, const MenuEntity& item);

// The entities already met by a walk of the menus.
using Seen = std::unordered_set<const MenuEntity*>;

// The runtime shows a chosen check item toggled; the entity follows, so that a later rendering
// and the page's is_checked agree with what is shown. One shown in several menus toggles once.
void toggle_check_items(const MenuRef& menu, const std::string& id, Seen& seen);

// The entities of a snapshot's item, linked as the snapshot shows them.
MenuRef entities_of(const MenuItem& item);

}  // namespace trellis::detail
