#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string_view>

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
  // Sends the event with its payload to every listener of every page. Fails on an invalid name.
  std::expected<void, Error> emit(std::string_view event, const Json& payload) const;
  // Sends the event to the listeners of the web view `target` only.
  std::expected<void, Error> emit_to(std::string_view target, std::string_view event,
                                     const Json& payload) const;
  // Replaces the application menu. Custom items' choices go to the menu-event listeners.
  void set_menu(const Menu& menu) const;

  detail::AppState& internals() const { return *state_; }
  friend bool operator==(const AppHandle& a, const AppHandle& b) { return a.state_ == b.state_; }

 private:
  std::shared_ptr<detail::AppState> state_;
};

}  // namespace trellis
