#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/error.hpp"
#include "trellis/json.hpp"
#include "trellis/managed_state.hpp"

namespace trellis {

class AsyncRuntime;
class Runtime;
struct ApplicationConfiguration;
struct ScopeLists;
struct PackageInformation;
class Window;
struct Menu;
class MenuEntity;
class ResourceTable;
class ImageBudget;
namespace detail {
struct AppState;
}

// A cheap, copyable handle to the running application; copies share the one application.
class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<detail::AppState> state) : state_(std::move(state)) {}

  // Stores a value in managed state unless one of its type is there; returns whether it was stored.
  template <class T>
  bool manage(T value) const {
    return managed_state().manage(std::move(value));
  }
  // The stored value of type T; a missing one aborts the caller with StateNotManaged.
  template <class T>
  const T& state() const {
    return managed_state().get<T>();
  }
  template <class T>
  const T* try_state() const {
    return managed_state().try_get<T>();
  }

  ManagedState& managed_state() const;
  AsyncRuntime& async_runtime() const;
  Runtime& runtime() const;
  const ApplicationConfiguration& config() const;
  // The plug-in-wide scope the permission set gives `plugin`: two empty lists when it gives none
  // (and for an application built without a permission authority).
  const ScopeLists& plugin_scope(std::string_view plugin) const;
  const PackageInformation& package_info() const;

  // The window of that label, while it exists.
  std::optional<Window> get_window(std::string_view label) const;
  // The labels of the windows that exist, in ascending byte order.
  std::vector<std::string> window_labels() const;
  // Sends the event with its payload to every listener of every page. Fails on an invalid name.
  std::expected<void, Error> emit(std::string_view event, const Json& payload) const;
  // Sends the event to the listeners of the web view `target` only.
  std::expected<void, Error> emit_to(std::string_view target, std::string_view event,
                                     const Json& payload) const;
  // A page's listener: the callback `handler` of the page in the web view `webview` receives
  // `event` until it is removed, that page is replaced or its window is gone. Gives its id.
  std::uint32_t add_page_listener(std::string event, std::string webview,
                                  std::uint32_t handler) const;
  void remove_page_listener(std::string_view event, std::uint32_t id) const;

  // Replaces the application menu. Custom items' choices go to the menu-event listeners.
  void set_menu(const Menu& menu) const;

  // What the pages made and hold by number (images, tray icons) until they close it.
  ResourceTable& resources() const;
  // The pixels that the images among them may have together.
  ImageBudget& image_budget() const;
  // The menu entities that the pages hold, by resource ids of their own (not those of
  // resources()): the entity under `rid`, or nullptr.
  std::shared_ptr<MenuEntity> menu_entity(std::uint32_t rid) const;
  // The entity's resource id, given it now if it has none.
  std::uint32_t menu_entity_rid(const std::shared_ptr<MenuEntity>& entity) const;
  // Takes a resource id that no entity will hold, so that no later id repeats it.
  std::uint32_t reserve_menu_rid() const;

  detail::AppState& internals() const { return *state_; }
  friend bool operator==(const AppHandle& a, const AppHandle& b) { return a.state_ == b.state_; }

 private:
  std::shared_ptr<detail::AppState> state_;
};

}  // namespace trellis
