/*
 * Gives AppHandle access to the shared application state; AppBuilder collects plug-ins, handlers
 * and listeners, and build moves them into a new AppState before running every plug-in's setup.
 * App's destructor tears that state down so running tasks finish first, and App runs the setup
 * hook and fans menu events out to listeners.
 */
#include "trellis/app.hpp"

#include "app_state.hpp"

namespace trellis {

ManagedState& AppHandle::managed_state() const { return state_->managed_state; }
AsyncRuntime& AppHandle::async_runtime() const { return state_->async_runtime; }
Runtime& AppHandle::runtime() const { return *state_->runtime; }
const ApplicationConfiguration& AppHandle::config() const { return state_->context.config; }
const PackageInformation& AppHandle::package_info() const { return state_->context.package_info; }

AppBuilder& AppBuilder::plugin(Plugin plugin) {
  // A plug-in with a name already added is removed first, so the last one given under a name is
  // kept, placed at the end.
  std::erase_if(plugins_, [&](const Plugin& p) { return p.name() == plugin.name(); });
  plugins_.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  command_handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::setup(AppSetup setup) {
  setup_ = std::move(setup);
  return *this;
}

AppBuilder& AppBuilder::on_menu_event(MenuEventListener listener) {
  menu_event_listeners_.push_back(std::move(listener));
  return *this;
}

std::expected<App, Error> AppBuilder::build(std::unique_ptr<Runtime> runtime,
                                            ApplicationContext context) && {
  auto state = std::make_shared<detail::AppState>();
  state->runtime = std::move(runtime);
  state->context = std::move(context);
  state->plugins.set_app_handler(std::move(command_handler_));
  state->app_setup = std::move(setup_);
  state->menu_event_listeners = std::move(menu_event_listeners_);
  for (Plugin& plugin : plugins_) state->plugins.add(std::move(plugin));

  App app{AppHandle(state)};
  // On failure the local app is destroyed on return, so its destructor still joins the runtime and
  // clears the state built so far.
  if (auto result = state->plugins.setup_all(app.handle(), state->context.config.plugins); !result) {
    return std::unexpected(std::move(result.error()));
  }
  return app;
}

App::~App() {
  if (handle_ == AppHandle(nullptr)) return;
  detail::AppState& state = handle_.internals();
  // Tasks hold application handles; let them finish before the state they point into goes away.
  state.async_runtime.join();
  // Plug-in handles in managed state hold application handles too: break that cycle.
  state.managed_state.clear();
  state.plugins.clear();
  state.menu_event_listeners.clear();
}

std::expected<void, Error> App::run_setup_step() const {
  const auto& setup = handle_.internals().app_setup;
  if (!setup) return {};
  if (auto result = setup(handle_); !result) {
    // The error carries the plain text and a second form with the text quoted for debugging.
    return std::unexpected(Error("error encountered during setup hook: " + result.error().text(),
                                 "Setup(" + debug_quoted(result.error().text()) + ")"));
  }
  return {};
}

void App::deliver_menu_event(const MenuEvent& event) const {
  // Listeners run in the order they were added, on the thread delivering the event.
  for (const auto& listener : handle_.internals().menu_event_listeners) listener(handle_, event);
}

}  // namespace trellis
