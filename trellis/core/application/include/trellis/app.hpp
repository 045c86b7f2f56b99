#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trellis/app_handle.hpp"
#include "trellis/context.hpp"
#include "trellis/error.hpp"
#include "trellis/invocation.hpp"
#include "trellis/menu.hpp"
#include "trellis/plugin.hpp"
#include "trellis/runtime.hpp"

namespace trellis {

// The application's setup step, run on the main thread once the configured windows exist.
using AppSetup = std::function<std::expected<void, Error>(const AppHandle& app)>;
// Called on the main thread, one event at a time.
using MenuEventListener = std::function<void(const AppHandle& app, const MenuEvent& event)>;

class App;

// Assembles an application: plug-ins in registration order, the application's command handler,
// its setup step and its menu-event listeners. Defaults: a handler that handles nothing, a setup
// step that does nothing.
class AppBuilder {
 public:
  AppBuilder() = default;

  // Registers the plug-in; a plug-in of the same name registered earlier is removed first.
  AppBuilder& plugin(Plugin plugin);
  // Registers one of the framework's command areas (trellis::areas::add_all registers them all).
  // The core areas are set up before the plug-ins, with no settings, and answer a
  // "plugin:NAME|..." key only when no plug-in is named NAME; plugins() does not list them.
  AppBuilder& core_area(Plugin area);
  AppBuilder& invoke_handler(CommandHandler handler);
  AppBuilder& setup(AppSetup setup);
  AppBuilder& on_menu_event(MenuEventListener listener);

  // Makes the application on a runtime: installs the framework's default menu bar, then sets up
  // the core areas and the plug-ins in registration order. Fails with the first failing plug-in's
  // error, which names it; the plug-ins after it are not set up.
  std::expected<App, Error> build(std::unique_ptr<Runtime> runtime, ApplicationContext context) &&;

  // The framework's run operation: makes the runtime, builds the application on it and starts the
  // event loop, whose first ready event creates the configured windows and runs the setup step
  // (a failure there stops the process with "Failed to setup app: " + the error's text). Once the
  // loop runs, the loop ends the process; so it returns only when it failed before that, with the
  // failure.
  [[nodiscard]] Error run(const RuntimeFactory& make_runtime, ApplicationContext context) &&;

  const std::vector<Plugin>& plugins() const { return plugins_; }

 private:
  std::vector<Plugin> plugins_;
  std::vector<Plugin> core_areas_;
  CommandHandler command_handler_;
  AppSetup setup_;
  std::vector<MenuEventListener> menu_event_listeners_;
};

// The application: owns its state for as long as it lives; on destruction it waits for running
// command tasks and releases managed state.
class App {
 public:
  App(App&&) noexcept = default;
  App& operator=(App&&) noexcept = default;
  ~App();

  AppHandle handle() const { return handle_; }
  // The loop's first ready event, on the main thread: creates every configured window whose create
  // flag is set, in configuration order, then runs the setup step. The first failure stops it.
  std::expected<void, Error> ready() const;
  std::expected<void, Error> create_configured_windows() const;
  // Runs the application's setup step (after the configured windows were created).
  std::expected<void, Error> run_setup_step() const;
  // Delivers a menu event to every listener, in the order they were added.
  void deliver_menu_event(const MenuEvent& event) const;
  // Delivers a run event to every plug-in's run-event hook, in registration order. Main thread.
  void deliver_run_event(const RunEvent& event) const;

 private:
  friend class AppBuilder;
  explicit App(AppHandle handle) : handle_(std::move(handle)) {}
  AppHandle handle_;
};

}  // namespace trellis
