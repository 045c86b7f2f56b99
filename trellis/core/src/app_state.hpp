/*
 * State that every AppHandle points into; member order sets the order of destruction.
 */
#pragma once

#include <memory>
#include <vector>

#include "plugin_registry.hpp"
#include "trellis/app.hpp"
#include "trellis/async_runtime.hpp"
#include "trellis/context.hpp"
#include "trellis/managed_state.hpp"
#include "trellis/runtime.hpp"

namespace trellis::detail {

// Everything the application owns; shared by every AppHandle.
struct AppState {
  std::unique_ptr<Runtime> runtime;
  ApplicationContext context;
  ManagedState managed_state;
  PluginRegistry plugins;
  AppSetup app_setup;
  std::vector<MenuEventListener> menu_event_listeners;
  // Declared last so it is destroyed first, joining its workers before the members their tasks may
  // use go away.
  AsyncRuntime async_runtime;
};

}  // namespace trellis::detail
