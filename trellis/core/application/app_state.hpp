#pragma once

#include <memory>
#include <vector>

#include "menus/menu_registry.hpp"
#include "plugin_registry.hpp"
#include "trellis/app.hpp"
#include "trellis/async_runtime.hpp"
#include "trellis/context.hpp"
#include "trellis/image_budget.hpp"
#include "trellis/managed_state.hpp"
#include "trellis/resource_table.hpp"
#include "trellis/runtime.hpp"
#include "waiting_calls.hpp"
#include "windows/event_registry.hpp"
#include "windows/window_registry.hpp"

namespace trellis::detail {

// Everything the application owns; shared by every AppHandle.
struct AppState : std::enable_shared_from_this<AppState> {
  std::unique_ptr<Runtime> runtime;
  ApplicationContext context;
  ManagedState managed_state;
  PluginRegistry plugins;
  AppSetup app_setup;
  std::vector<MenuEventListener> menu_event_listeners;
  WindowRegistry windows;
  EventRegistry events;
  MenuRegistry menus;
  ImageBudget image_budget;
  ResourceTable resources;
  AsyncRuntime async_runtime;
  WaitingCalls waiting_calls;
};

// Sends the event to the listeners of every web view, or of `target` only.
std::expected<void, Error> emit_event(const AppHandle& app, std::optional<std::string_view> target,
                                      std::string_view event, const Json& payload);

// Installs a menu given as a snapshot as the application menu (the framework's default bar, and
// AppHandle::set_menu). Main thread.
void install_menu_snapshot(const AppHandle& app, const Menu& menu);

}  // namespace trellis::detail
