#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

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
  // The entity's resource id, given it now if it has none.
  std::uint32_t rid_of(const MenuRef& entity) {
    std::scoped_lock lock(mutex_);
    for (const auto& [rid, held] : resources_) {
      if (held == entity) return rid;
    }
    const std::uint32_t rid = next_rid_++;
    resources_.emplace(rid, entity);
    return rid;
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
    window_menus.swap(window_menus_);
    app_menu.swap(app_menu_);
  }

 private:
  mutable std::mutex mutex_;
  MenuRef app_menu_;
  std::map<std::string, MenuRef, std::less<>> window_menus_;
  std::weak_ptr<MenuEntity> windows_menu_;
  std::map<std::uint32_t, MenuRef> resources_;
  std::uint32_t next_rid_ = 1;
};

// Installs a menu given as a snapshot as the application menu (the framework's default bar, and
// AppHandle::set_menu). Main thread.
void install_menu_snapshot(const AppHandle& app, const Menu& menu);

}  // namespace trellis::detail
