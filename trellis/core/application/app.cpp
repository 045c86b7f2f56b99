/*
 * Assembles and runs the application. AppBuilder collects plug-ins, core areas, the command
 * handler, the setup step and the menu listeners, and build() moves them into a shared AppState
 * behind an AppHandle. build() then installs the default menu and sets up the core areas and
 * plug-ins. run() starts the runtime's loop, whose ready event creates the configured windows and
 * then runs the setup step. Window hooks hold only a weak pointer to the state, so once the state
 * is gone they refuse calls or do nothing. App's destructor closes the waiting calls and joins the
 * tasks before it clears the registries.
 */
#include "trellis/app.hpp"

#include <utility>

#include "app_state.hpp"
#include "bridge/bridge_script.hpp"
#include "trellis/bridge.hpp"
#include "trellis/development_server.hpp"
#include "trellis/events.hpp"
#include "trellis/fatal.hpp"
#include "trellis/main_thread.hpp"
#include "trellis/window.hpp"

namespace trellis {
namespace {

// Used both by admit, as its refusal text, and by invoke, as its rejection, once the application
// state is gone.
constexpr std::string_view application_ended = "the application has ended";

// External URLs pass through unchanged. Any other value is an asset path: leading slashes are
// stripped before it is joined to asset_origin, so "//index.html" becomes asset_origin +
// "/index.html".
std::string start_url(const WindowUrl& url) {
  if (url.kind == WindowUrl::Kind::external) return url.value;
  std::string_view path = url.value;
  while (path.starts_with('/')) path.remove_prefix(1);
  return std::string(asset_origin) + "/" + std::string(path);
}

WindowRequest window_request(detail::AppState& state, const WindowSettings& settings,
                             detail::WindowInstance instance) {
  // The runtime is owned by the state and keeps these hooks, so capturing a shared pointer here
  // would keep the state alive through its own runtime.
  std::weak_ptr<detail::AppState> weak = state.weak_from_this();
  const std::string label = settings.label;
  WindowHooks hooks;
  // Runs the access check on the call header before any body is taken.
  hooks.admit = [weak](CallHeader call) -> std::expected<AdmittedCall, std::string> {
    auto state = weak.lock();
    if (!state) return std::unexpected(std::string(application_ended));
    TRELLIS_ASSERT_MAIN_THREAD(*state->runtime);
    return admit(AppHandle(state), std::move(call));
  };
  hooks.invoke = [weak](AdmittedCall call, InvokeBody payload, Responder reply) {
    auto state = weak.lock();
    if (!state) {
      reply.respond(InvokeResponse::reject_text(application_ended));
      return;
    }
    TRELLIS_ASSERT_MAIN_THREAD(*state->runtime);
    dispatch(AppHandle(state), std::move(call), std::move(payload), std::move(reply));
  };
  hooks.asset = [weak](std::string_view path) -> std::optional<AssetResponse> {
    auto state = weak.lock();
    if (!state) return std::nullopt;
    TRELLIS_ASSERT_MAIN_THREAD(*state->runtime);
    if (!state->context.assets) return std::nullopt;
    return serve_asset(*state->context.assets, state->context.config.app.security, path);
  };
  // Any plug-in can veto a navigation. Once one refuses, allows_navigation is no longer asked of
  // the plug-ins after it.
  hooks.navigation = [weak, label](const std::string& url) {
    auto state = weak.lock();
    if (!state) return false;
    TRELLIS_ASSERT_MAIN_THREAD(*state->runtime);
    // The window label serves as both the window and the web view label.
    const WebviewRef webview{AppHandle(state), label, label};
    bool allowed = true;
    state->plugins.for_each([&](const Plugin& plugin) {
      if (allowed && !plugin.allows_navigation(webview, url)) allowed = false;
    });
    return allowed;
  };
  hooks.page_load = [weak, label](const std::string& url, PageLoadStage stage) {
    auto state = weak.lock();
    if (!state) return;
    TRELLIS_ASSERT_MAIN_THREAD(*state->runtime);
    if (stage == PageLoadStage::started) {
      // The listeners' callbacks belonged to the page that is being replaced.
      state->events.forget_webview(label);
      return;
    }
    const WebviewRef webview{AppHandle(state), label, label};
    state->plugins.for_each([&](const Plugin& plugin) { plugin.page_loaded(webview, url); });
  };
  // The instance goes to remove along with the label, so the registry can tell this window apart
  // from another created later under the same label.
  hooks.destroyed = [weak, label, instance] {
    auto state = weak.lock();
    if (!state) return;
    TRELLIS_ASSERT_MAIN_THREAD(*state->runtime);
    state->windows.remove(label, instance);
    state->events.forget_webview(label);
  };

  // The bridge script comes first, then each plug-in's page script in registration order.
  std::vector<std::string> scripts{std::string(detail::bridge_script())};
  state.plugins.for_each([&](const Plugin& plugin) {
    if (plugin.page_script()) scripts.push_back(*plugin.page_script());
  });
  return WindowRequest{settings,
                       start_url(settings.url),
                       std::move(scripts),
                       std::move(hooks),
                       state.context.default_window_icon,
                       development_server(state.context.config, is_development_build())};
}

void deliver_run_event(const AppHandle& app, const RunEvent& event) {
  TRELLIS_ASSERT_MAIN_THREAD(app.runtime());
  app.internals().plugins.for_each([&](const Plugin& plugin) { plugin.run_event(app, event); });
}

}  // namespace

ManagedState& AppHandle::managed_state() const {
  return state_->managed_state;
}
AsyncRuntime& AppHandle::async_runtime() const {
  return state_->async_runtime;
}
Runtime& AppHandle::runtime() const {
  return *state_->runtime;
}
const ApplicationConfiguration& AppHandle::config() const {
  return state_->context.config;
}
const ScopeLists& AppHandle::plugin_scope(std::string_view plugin) const {
  // A static empty value, so the returned reference stays valid after the call when there is no
  // authority.
  static const ScopeLists none;
  const PermissionAuthority* authority = state_->context.authority.authority();
  // plugin_scope goes to the authority when there is one; without one, two empty lists are
  // returned.
  return authority ? authority->plugin_scope(plugin) : none;
}

const PackageInformation& AppHandle::package_info() const {
  return state_->context.package_info;
}

std::optional<Window> AppHandle::get_window(std::string_view label) const {
  auto backend = state_->windows.find(label);
  if (!backend) return std::nullopt;
  // The window keeps the application alive as this handle does.
  return Window(std::shared_ptr<MainThread>(state_, state_->runtime.get()), std::string(label),
                std::move(backend));
}

std::vector<std::string> AppHandle::window_labels() const {
  return state_->windows.labels();
}

std::expected<void, Error> AppHandle::emit(std::string_view event, const Json& payload) const {
  return detail::emit_event(*this, std::nullopt, event, payload);
}

std::expected<void, Error> AppHandle::emit_to(std::string_view target, std::string_view event,
                                              const Json& payload) const {
  return detail::emit_event(*this, target, event, payload);
}

std::uint32_t AppHandle::add_page_listener(std::string event, std::string webview,
                                           std::uint32_t handler) const {
  return state_->events.listen(std::move(event), std::move(webview), handler);
}

void AppHandle::remove_page_listener(std::string_view event, std::uint32_t id) const {
  state_->events.unlisten(event, id);
}

ResourceTable& AppHandle::resources() const {
  return state_->resources;
}

ImageBudget& AppHandle::image_budget() const {
  return state_->image_budget;
}

MenuRef AppHandle::menu_entity(std::uint32_t rid) const {
  return state_->menus.find(rid);
}

std::uint32_t AppHandle::menu_entity_rid(const MenuRef& entity) const {
  return state_->menus.rid_of(entity);
}

std::uint32_t AppHandle::reserve_menu_rid() const {
  return state_->menus.reserve_rid();
}

void AppHandle::set_menu(const Menu& menu) const {
  // On the main thread the menu is installed at once. From any other thread, a copy of it is
  // posted, and the captured state_ keeps the application alive until the install runs.
  if (state_->runtime->on_main_thread()) {
    detail::install_menu_snapshot(*this, menu);
    return;
  }
  state_->runtime->post_to_main(
      [state = state_, menu] { detail::install_menu_snapshot(AppHandle(state), menu); });
}

namespace detail {

std::expected<void, Error> emit_event(const AppHandle& app, std::optional<std::string_view> target,
                                      std::string_view event, const Json& payload) {
  // An invalid name fails before any listener is reached.
  if (!is_valid_event_name(event))
    return std::unexpected(Error(std::string(invalid_event_name_text)));
  for (const EventListener& listener : app.internals().events.listeners(event, target)) {
    auto window = app.get_window(listener.webview);
    // A listener whose window no longer exists is skipped.
    if (!window) continue;
    Json message = Json::object();
    message["event"] = std::string(event);
    message["id"] = listener.id;
    message["payload"] = payload;
    auto text = write_json(message);
    // If the message cannot be written, the remaining listeners get nothing, while earlier ones
    // have already received the event.
    if (!text) return std::unexpected(Error("JSON error: " + text.error()));
    // One page that cannot take the event does not keep it from the others.
    (void)window->run_callback(listener.handler, std::move(*text));
  }
  return {};
}

}  // namespace detail

AppBuilder& AppBuilder::plugin(Plugin plugin) {
  // Because the replacement goes to the end, a re-registered plug-in is set up in its new place,
  // not in its old one.
  std::erase_if(plugins_, [&](const Plugin& p) { return p.name() == plugin.name(); });
  plugins_.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::core_area(Plugin area) {
  core_areas_.push_back(std::move(area));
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
  // The core areas are added before the plug-ins, which is the order setup_all follows.
  state->plugins.set_app_handler(std::move(command_handler_));
  state->app_setup = std::move(setup_);
  state->menu_event_listeners = std::move(menu_event_listeners_);
  for (Plugin& area : core_areas_) state->plugins.add_core_area(std::move(area));
  for (Plugin& plugin : plugins_) state->plugins.add(std::move(plugin));

  App app{AppHandle(state)};
  std::weak_ptr<detail::AppState> weak = state;
  // Like the window hooks, this listener holds the state weakly, since the state owns the runtime.
  state->runtime->set_run_event_listener([weak](const RunEvent& event) {
    if (auto state = weak.lock()) deliver_run_event(AppHandle(state), event);
  });
  // The builder carries no menu of its own: the default bar stands until the setup step replaces
  // it.
  detail::install_menu_snapshot(app.handle(), default_menu(state->context.package_info));
  // Plug-in setup runs after the default menu exists, so a plug-in can rely on there being a menu.
  if (auto result = state->plugins.setup_all(app.handle(), state->context.config.plugins);
      !result) {
    return std::unexpected(std::move(result.error()));
  }
  return app;
}

Error AppBuilder::run(const RuntimeFactory& make_runtime, ApplicationContext context) && {
  auto runtime = make_runtime(context.config);
  if (!runtime) return std::move(runtime.error());
  // The reference is taken before the runtime is moved into the state. Moving a unique_ptr leaves
  // the Runtime object where it is, so loop stays valid.
  Runtime& loop = **runtime;
  auto app = std::move(*this).build(std::move(*runtime), std::move(context));
  if (!app) return std::move(app.error());
  // `app` stays on this frame for the life of the process: once the loop has started, it never
  // returns.
  return loop.run([&app] {
    if (auto result = app->ready(); !result)
      exit_with_failure("Failed to setup app: " + result.error().text());
  });
}

App::~App() {
  // A moved-from App holds an empty handle and has nothing to release.
  if (handle_ == AppHandle(nullptr)) return;
  detail::AppState& state = handle_.internals();
  // This thread is about to wait for the tasks, so it will run no more work that a task waits
  // for: such work is refused from now on, and the tasks end.
  state.waiting_calls.close();
  // Tasks hold application handles; let them finish before the state they point into goes away.
  state.async_runtime.join();
  // Plug-in handles in managed state hold application handles too: break that cycle.
  state.managed_state.clear();
  // Plug-ins, listeners, menus and windows are cleared only after the tasks that use them have
  // ended.
  state.plugins.clear();
  state.menu_event_listeners.clear();
  state.menus.clear();
  state.windows.clear();
}

std::expected<void, Error> App::ready() const {
  TRELLIS_ASSERT_MAIN_THREAD(handle_.runtime());
  if (auto result = create_configured_windows(); !result) return result;
  return run_setup_step();
}

std::expected<void, Error> App::create_configured_windows() const {
  detail::AppState& state = handle_.internals();
  for (const WindowSettings& settings : state.context.config.app.windows) {
    // Windows whose create flag is off are skipped here.
    if (!settings.create) continue;
    // A fresh instance is taken before creation, so the destroyed hook can name this exact window.
    const detail::WindowInstance instance = state.windows.new_instance();
    auto backend = state.runtime->create_window(window_request(state, settings, instance));
    if (!backend) {
      // The error carries both readable text and a debug form, e.g. WindowCreation("main", ...).
      return std::unexpected(Error(
          "failed to create window `" + settings.label + "`: " + backend.error().text(),
          "WindowCreation(" + debug_quoted(settings.label) + ", " + backend.error().debug() + ")"));
    }
    // The window is registered only once its backend exists; a failure leaves nothing registered
    // for that label.
    state.windows.add(settings.label, instance, std::move(*backend));
  }
  return {};
}

std::expected<void, Error> App::run_setup_step() const {
  TRELLIS_ASSERT_MAIN_THREAD(handle_.runtime());
  const auto& setup = handle_.internals().app_setup;
  // With no setup step set, setup succeeds.
  if (!setup) return {};
  if (auto result = setup(handle_); !result) {
    // The setup step's own text is wrapped, both in the message and in the debug form.
    return std::unexpected(Error("error encountered during setup hook: " + result.error().text(),
                                 "Setup(" + debug_quoted(result.error().text()) + ")"));
  }
  return {};
}

void App::deliver_menu_event(const MenuEvent& event) const {
  TRELLIS_ASSERT_MAIN_THREAD(handle_.runtime());
  // Listeners are called in the order they were added.
  for (const auto& listener : handle_.internals().menu_event_listeners) listener(handle_, event);
}

void App::deliver_run_event(const RunEvent& event) const {
  TRELLIS_ASSERT_MAIN_THREAD(handle_.runtime());
  trellis::deliver_run_event(handle_, event);
}

}  // namespace trellis
