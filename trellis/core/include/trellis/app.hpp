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
#include "trellis/plugin.hpp"
#include "trellis/runtime.hpp"

namespace trellis {

// A choice of a custom menu item, by the item's id.
struct MenuEvent {
  std::string id;
};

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
  AppBuilder& invoke_handler(CommandHandler handler);
  AppBuilder& setup(AppSetup setup);
  AppBuilder& on_menu_event(MenuEventListener listener);

  // Makes the application on a runtime and sets up its core areas and plug-ins, in that order.
  // Fails with the first failing plug-in's error, which names it.
  std::expected<App, Error> build(std::unique_ptr<Runtime> runtime, ApplicationContext context) &&;

  const std::vector<Plugin>& plugins() const { return plugins_; }

 private:
  std::vector<Plugin> plugins_;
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
  // Runs the application's setup step (after the configured windows were created).
  std::expected<void, Error> run_setup_step() const;
  // Delivers a menu event to every listener, in the order they were added.
  void deliver_menu_event(const MenuEvent& event) const;

 private:
  friend class AppBuilder;
  explicit App(AppHandle handle) : handle_(std::move(handle)) {}
  AppHandle handle_;
};

}  // namespace trellis
