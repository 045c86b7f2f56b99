#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "trellis/menu.hpp"

namespace trellis::detail {

// The menus the application shows, and the resource ids under which the page holds entities.
class MenuRegistry {
 public:
  // Makes `bar` the application menu; gives the one it replaces.
  MenuRef replace_app_menu(MenuRef bar) {
    std::scoped_lock lock(mutex_);
    std::swap(app_menu_, bar);
    return bar;
  }
  MenuRef app_menu() const {
    std::scoped_lock lock(mutex_);
    return app_menu_;
  }
  MenuRef replace_window_menu(std::string_view window, MenuRef bar) {
    std::scoped_lock lock(mutex_);
    MenuRef& slot = window_menus_[std::string(window)];
    std::swap(slot, bar);
    return bar;
  }
  std::map<std::string, MenuRef, std::less<>> window_menus() const {
    std::scoped_lock lock(mutex_);
    return window_menus_;
  }
  void set_windows_menu(const MenuRef& submenu) {
    std::scoped_lock lock(mutex_);
    windows_menu_ = submenu;
  }
  bool is_windows_menu(const MenuEntity& entity) const {
    std::scoped_lock lock(mutex_);
    return windows_menu_.lock().get() == &entity;
  }

  // A resource id that no entity holds yet.
  std::uint32_t reserve_rid() {
    std::scoped_lock lock(mutex_);
    return next_rid_++;
  }
  // The entity's resource id, given it now if it has none. Looked up by the entity, not found by
  // walking the entities held: the page may hold very many.
  std::uint32_t rid_of(const MenuRef& entity) {
    std::scoped_lock lock(mutex_);
    const auto [it, added] = rids_.try_emplace(entity.get(), next_rid_);
    if (added) resources_.emplace(next_rid_++, entity);
    return it->second;
  }
  MenuRef find(std::uint32_t rid) const {
    std::scoped_lock lock(mutex_);
    auto it = resources_.find(rid);
    return it == resources_.end() ? nullptr : it->second;
  }

  void clear() {
    std::map<std::uint32_t, MenuRef> resources;
    std::map<std::string, MenuRef, std::less<>> window_menus;
    MenuRef app_menu;
    std::scoped_lock lock(mutex_);
    resources.swap(resources_);
    rids_.clear();
    window_menus.swap(window_menus_);
    app_menu.swap(app_menu_);
  }

 private:
  mutable std::mutex mutex_;
  MenuRef app_menu_;
  std::map<std::string, MenuRef, std::less<>> window_menus_;
  std::weak_ptr<MenuEntity> windows_menu_;
  std::map<std::uint32_t, MenuRef> resources_;
  // The ids of the entities in resources_, which keeps each alive while it is a key here.
  std::unordered_map<const MenuEntity*, std::uint32_t> rids_;
  std::uint32_t next_rid_ = 1;
};

}  // namespace trellis::detail
