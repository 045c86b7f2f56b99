/*
 * Builds and runs one application window that holds a WebKit web view, for the GTK backend.
 * create() owns the backend through a shared pointer before build() runs. build() makes a web
 * context with its own data manager, registers the ipc and asset schemes on it, adds the page
 * scripts, creates the view and window, configures them, connects signals, applies the theme and
 * loads the URL. The ipc handler holds the backend only weakly, so a request that arrives after
 * the backend is freed gets a 404 refusal. Each window operation except theme() and serve_ipc()
 * first calls alive(), which checks for the main thread and fails once the GTK "destroy" signal
 * has set destroyed_.
 */
#include "gtk_window.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ipc_message.hpp"
#include "ipc_scheme.hpp"
#include "scheme_response.hpp"
#include "trellis/callback_guard.hpp"
#include "window_icon.hpp"

namespace trellis::gtk {
namespace {

// Registered by register_schemes and compared against navigation targets in on_decide_policy.
constexpr const char* ipc_scheme = "ipc";
// Set on each window, for webview_of.
constexpr const char* webview_key = "trellis-webview";

int pixels(double logical) {
  return static_cast<int>(std::lround(logical));
}

using WeakBackend = std::weak_ptr<GtkWindowBackend>;

// WebKit's own boxed values.
using UserScriptPtr = std::unique_ptr<WebKitUserScript, glib::FreeWith<&webkit_user_script_unref>>;
using ProxySettingsPtr = std::unique_ptr<WebKitNetworkProxySettings,
                                         glib::FreeWith<&webkit_network_proxy_settings_free>>;

// data is the heap WeakBackend made in register_schemes. When the first lambda fails, the second
// still finishes the request, with a failed_call reply.
void on_ipc_request(WebKitURISchemeRequest* request, gpointer data) {
  guard_callback(
      "ipc request",
      [&] {
        // lock() yields null once the backend has been freed, for example when the window closed
        // while the page still had a request in flight.
        if (auto backend = static_cast<WeakBackend*>(data)->lock()) {
          backend->serve_ipc(request);
          return;
        }
        const IpcReply reply = refusal(404, "the window of this page is gone");
        finish_scheme_request(request,
                              SchemeResponse{reply.status, "application/json", reply.json, {}});
      },
      [request](std::string_view failure) {
        // Before the call's origin is known: like the other refusals of an unknown origin, the
        // answer names none.
        const IpcReply reply = failed_call(failure);
        finish_scheme_request(request,
                              SchemeResponse{reply.status, "application/json", reply.json, {}});
      });
}

// Destroy notify given to webkit_web_context_register_uri_scheme. It frees the WeakBackend when
// WebKit drops the handler.
void delete_weak_backend(gpointer data) {
  delete static_cast<WeakBackend*>(data);
}

// GDK on X11 gives a click only the real modifier that the Super key sits on (Mod4), and WebKit
// takes the page's `metaKey` from GDK's Meta flag alone, so a page would never see the key that
// stands for Command on this desktop. Other browsers here report Super as `metaKey`; so does this.
gboolean super_as_meta(GtkWidget* widget, GdkEventButton* event) {
  // A copy of the state, widened with virtual modifiers. Real bits such as Mod4 gain the virtual
  // Super bit they map to.
  auto state = static_cast<GdkModifierType>(event->state);
  GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(widget));
  gdk_keymap_add_virtual_modifiers(keymap, &state);
  // Only the Meta bit is added, and every other bit of the event is left as GDK set it.
  if (state & GDK_SUPER_MASK) event->state |= GDK_META_MASK;
  return FALSE;  // WebKit goes on to handle the event
}

}  // namespace

// Reads the pointer that build() stored under webview_key. It is a borrowed pointer, and no
// reference is taken.
WebKitWebView* webview_of(GtkWindow* window) {
  return window ? static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(window), webview_key))
                : nullptr;
}

std::expected<std::shared_ptr<GtkWindowBackend>, Error> GtkWindowBackend::create(
    WindowHost host, WindowRequest request) {
  // The backend is owned by a shared pointer before build() runs, because register_schemes needs
  // weak_from_this(), which is empty while no shared pointer owns the object.
  auto backend = std::make_shared<GtkWindowBackend>(std::move(host), std::move(request));
  // On failure the backend is dropped here, and its destructor destroys any window that was
  // already made.
  if (auto built = backend->build(); !built) return std::unexpected(std::move(built.error()));
  return backend;
}

// Members initialize in declaration order, so request_ is complete before ipc_ and assets_ read
// it. assets_ moves the asset hook and the development server out of request_, which leaves those
// fields empty afterwards.
GtkWindowBackend::GtkWindowBackend(WindowHost host, WindowRequest request)
    : host_(std::move(host)),
      request_(std::move(request)),
      ipc_(IpcEndpoint{request_.settings.label, request_.settings.label, request_.hooks.admit,
                       request_.hooks.invoke, host_.main_thread}),
      assets_(std::make_shared<AssetScheme>(
          AssetSource{.asset = std::move(request_.hooks.asset),
                      .development_server = std::move(request_.development_server)})),
      theme_set_(request_.settings.theme) {}

// The handlers capture this, so they are disconnected first and none can run during the destroy.
// The destroyed_ check avoids destroying a widget that GTK has already destroyed.
GtkWindowBackend::~GtkWindowBackend() {
  signals_.clear();
  if (window_ && !destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

// Incognito uses an ephemeral data manager. Otherwise data goes to settings.data_directory, or to
// <user data dir>/<identifier>, and the cache always goes to <user cache dir>/<identifier>.
glib::ObjectPtr<WebKitWebContext> GtkWindowBackend::make_context() const {
  const WindowSettings& settings = request_.settings;
  glib::ObjectPtr<WebKitWebsiteDataManager> data;
  if (settings.incognito) {
    data = glib::ObjectPtr<WebKitWebsiteDataManager>::adopt(
        webkit_website_data_manager_new_ephemeral());
  } else {
    glib::StringPtr data_dir(
        settings.data_directory
            ? g_strdup(settings.data_directory->c_str())
            : g_build_filename(g_get_user_data_dir(), host_.identifier.c_str(), nullptr));
    glib::StringPtr cache_dir(
        g_build_filename(g_get_user_cache_dir(), host_.identifier.c_str(), nullptr));
    data = glib::ObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", data_dir.get(), "base-cache-directory", cache_dir.get(), nullptr));
  }
  // The proxy applies to both kinds of data manager, ephemeral or on disk.
  if (settings.proxy_url) {
    const ProxySettingsPtr proxy(
        webkit_network_proxy_settings_new(settings.proxy_url->c_str(), nullptr));
    webkit_website_data_manager_set_network_proxy_settings(
        data.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy.get());
  }
  return glib::ObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(data.get()));
}

void GtkWindowBackend::register_schemes(WebKitWebContext* context) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Not local: the live page must reach it.
  webkit_security_manager_register_uri_scheme_as_secure(security, ipc_scheme);
  // CORS is enabled so that fetches from the page's own origin to ipc: are allowed.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, ipc_scheme);
  // The WeakBackend is allocated on the heap, and WebKit owns it until delete_weak_backend runs.
  webkit_web_context_register_uri_scheme(context, ipc_scheme, &on_ipc_request,
                                         new WeakBackend(weak_from_this()), &delete_weak_backend);
  AssetScheme::register_on(context, assets_);
}

std::expected<void, Error> GtkWindowBackend::build() {
  const WindowSettings& settings = request_.settings;
  // The context and its schemes exist before the view is created on it and before any URL loads.
  context_ = make_context();
  register_schemes(context_.get());

  auto content =
      glib::ObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  // Each script runs at document start in every frame, in the order of page_scripts.
  for (const std::string& source : request_.page_scripts) {
    const UserScriptPtr script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), script.get());
  }

  auto web_settings = glib::ObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  // Developer extras need a development build. In such a build an unset devtools setting counts as
  // allowed.
  webkit_settings_set_enable_developer_extras(
      web_settings.get(), is_development_build() && settings.devtools.value_or(true));
  webkit_settings_set_enable_javascript(web_settings.get(), !settings.javascript_disabled);
  webkit_settings_set_javascript_can_open_windows_automatically(web_settings.get(), FALSE);
  if (settings.user_agent)
    webkit_settings_set_user_agent(web_settings.get(), settings.user_agent->c_str());

  webview_ = glib::ObjectPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                   content.get(), "settings", web_settings.get(), nullptr)));
  if (!webview_) return std::unexpected(Error("the web view could not be created"));

  window_ =
      glib::ObjectPtr<GtkWindow>::retain(GTK_WINDOW(gtk_application_window_new(host_.application)));
  // Lets webview_of find the view from the GtkWindow alone.
  g_object_set_data(G_OBJECT(window_.get()), webview_key, webview_.get());
  gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(webview_.get()));
  // Signals are connected before the load starts, so the page_load hook sees the "started" stage
  // of the first load.
  configure_window();
  connect_signals();
  apply_theme();

  webkit_web_view_load_uri(webview_.get(), request_.url.c_str());
  gtk_widget_show(GTK_WIDGET(webview_.get()));
  // A window that is not visible stays hidden, with its page loading, until show() is called.
  if (settings.visible) {
    gtk_widget_show_all(GTK_WIDGET(window_.get()));
    if (settings.focus) gtk_window_present(window_.get());
  }
  return {};
}

void GtkWindowBackend::configure_window() {
  const WindowSettings& settings = request_.settings;
  GtkWindow* window = window_.get();
  gtk_window_set_title(window, settings.title.c_str());
  if (auto icon = pixbuf_of(request_.icon)) gtk_window_set_icon(window, icon.get());

  double width = settings.width;
  double height = settings.height;
  // Clamps the size to the primary monitor's work area. For example, 2000×1200 asked on a
  // 1920×1040 work area becomes 1920×1040. With no primary monitor the size is left as asked.
  if (settings.prevent_overflow.value_or(false)) {
    if (GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default())) {
      GdkRectangle area;
      gdk_monitor_get_workarea(monitor, &area);
      width = std::min(width, static_cast<double>(area.width));
      height = std::min(height, static_cast<double>(area.height));
    }
  }
  gtk_window_set_default_size(window, pixels(width), pixels(height));

  // A minimum is set if either side has one, and a missing side is 0. A maximum is set if either
  // side has one, and a missing side is G_MAXINT. So max_width 800 alone gives 800 × G_MAXINT.
  GdkGeometry hints{};
  int mask = 0;
  if (settings.min_width || settings.min_height) {
    hints.min_width = pixels(settings.min_width.value_or(0));
    hints.min_height = pixels(settings.min_height.value_or(0));
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (settings.max_width || settings.max_height) {
    hints.max_width = settings.max_width ? pixels(*settings.max_width) : G_MAXINT;
    hints.max_height = settings.max_height ? pixels(*settings.max_height) : G_MAXINT;
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask)
    gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));

  // center wins over a position, and the window moves only when both x and y are given.
  if (settings.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  } else if (settings.x && settings.y) {
    gtk_window_move(window, pixels(*settings.x), pixels(*settings.y));
  }
  gtk_window_set_resizable(window, settings.resizable);
  gtk_window_set_decorated(window, settings.decorations);
  gtk_window_set_deletable(window, settings.closable);
  gtk_window_set_accept_focus(window, settings.focusable);
  gtk_window_set_focus_on_map(window, settings.focus);
  gtk_window_set_keep_above(window, settings.always_on_top);
  // always_on_top overrides always_on_bottom, so the two are never asked for together.
  gtk_window_set_keep_below(window, settings.always_on_bottom && !settings.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
  if (settings.visible_on_all_workspaces) gtk_window_stick(window);
  if (settings.maximized) gtk_window_maximize(window);
  if (settings.fullscreen) gtk_window_fullscreen(window);
  if (settings.window_classname) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Deprecated since GTK 3.22, and still the only way to give one window its own WM_CLASS.
    gtk_window_set_wmclass(window, settings.window_classname->c_str(),
                           settings.window_classname->c_str());
#pragma GCC diagnostic pop
  }
  // The RGBA visual is used only when the screen offers one. When transparent is set,
  // background_color is ignored.
  if (settings.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen))
      gtk_widget_set_visual(GTK_WIDGET(window), visual);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(webview_.get(), &clear);
  } else if (settings.background_color) {
    const Color& c = *settings.background_color;
    // Components from 0 to 255 are scaled to 0 to 1; for example 128 becomes about 0.502.
    const GdkRGBA color{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
    webkit_web_view_set_background_color(webview_.get(), &color);
  }
  // With drag and drop off, the view is no longer a drop target.
  if (!settings.drag_drop_enabled) gtk_drag_dest_unset(GTK_WIDGET(webview_.get()));
}

void GtkWindowBackend::connect_signals() {
  const WindowSettings& settings = request_.settings;
  signals_.push_back(
      connect_signal<void(GtkWidget*)>(GTK_WIDGET(window_.get()), "destroy", [this](GtkWidget*) {
        // The hook below runs at most once per backend.
        if (destroyed_) return;
        destroyed_ = true;
        // The hook may drop the framework's last reference: keep this handler's object alive until
        // the loop is back outside of it.
        host_.main_thread->post_to_main([self = shared_from_this()] {});
        if (request_.hooks.destroyed) request_.hooks.destroyed();
      }));
  // Both press and release are adjusted, so the page sees the same modifiers on both events.
  for (const char* button_event : {"button-press-event", "button-release-event"}) {
    signals_.push_back(connect_signal<gboolean(GtkWidget*, GdkEventButton*)>(
        GTK_WIDGET(webview_.get()), button_event, &super_as_meta));
  }
  // The page may not open windows of its own.
  signals_.push_back(connect_signal<GtkWidget*(WebKitWebView*, WebKitNavigationAction*)>(
      webview_.get(), "create",
      [](WebKitWebView*, WebKitNavigationAction*) -> GtkWidget* { return nullptr; }));
  // Camera, microphone, location, notifications, ... of the web platform are refused.
  signals_.push_back(connect_signal<gboolean(WebKitWebView*, WebKitPermissionRequest*)>(
      webview_.get(), "permission-request",
      [](WebKitWebView*, WebKitPermissionRequest* request) -> gboolean {
        // Denied and marked as handled, so WebKit's default handling does not run.
        webkit_permission_request_deny(request);
        return TRUE;
      }));
  signals_.push_back(
      connect_signal<gboolean(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType)>(
          webview_.get(), "decide-policy",
          [this](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
            return on_decide_policy(decision, type);
          }));
  signals_.push_back(connect_signal<void(WebKitWebView*, WebKitLoadEvent)>(
      webview_.get(), "load-changed", [this](WebKitWebView* view, WebKitLoadEvent event) {
        // Only the started and finished load events reach the hook, and other load events are
        // ignored. A null URI is passed as "".
        if (!request_.hooks.page_load) return;
        const char* uri = webkit_web_view_get_uri(view);
        if (event == WEBKIT_LOAD_STARTED)
          request_.hooks.page_load(uri ? uri : "", PageLoadStage::started);
        if (event == WEBKIT_LOAD_FINISHED)
          request_.hooks.page_load(uri ? uri : "", PageLoadStage::finished);
      }));
  // Keeps devtools_open_ right when the user closes the inspector, which toggle_devtools relies
  // on.
  signals_.push_back(connect_signal<void(WebKitWebInspector*)>(
      webkit_web_view_get_inspector(webview_.get()), "closed",
      [this](WebKitWebInspector*) { devtools_open_ = false; }));
  // With zoom hotkeys off, no key handler is connected and every key goes to WebKit.
  if (settings.zoom_hotkeys_enabled) {
    signals_.push_back(connect_signal<gboolean(GtkWidget*, GdkEventKey*)>(
        GTK_WIDGET(window_.get()), "key-press-event",
        [this](GtkWidget*, GdkEventKey* event) { return on_key_press(event); }));
  }
}

gboolean GtkWindowBackend::on_decide_policy(WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type) {
  // New-window requests are refused. Returning TRUE means the decision has been made here.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Response decisions and any other kind return FALSE, which leaves them to WebKit's default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* target = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(target);
  // No frame navigates to the bridge. A form posted there may carry a file, and WebKitGTK crashes
  // the process when the IPC handler asks for a body that holds one; the page script guards the
  // other roads (bridge_script.js).
  const char* scheme = uri ? g_uri_peek_scheme(uri) : nullptr;
  if (scheme && std::string_view(scheme) == ipc_scheme) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (!request_.hooks.navigation) return FALSE;
  // A null URI skips the hook and is allowed through.
  if (uri && !request_.hooks.navigation(uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

gboolean GtkWindowBackend::on_key_press(GdkEventKey* event) {
  if (!(event->state & GDK_CONTROL_MASK)) return FALSE;
  WebKitWebView* view = webview_.get();
  const double level = webkit_web_view_get_zoom_level(view);
  switch (event->keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      webkit_web_view_set_zoom_level(view, std::min(level + 0.1, 5.0));
      return TRUE;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      webkit_web_view_set_zoom_level(view, std::max(level - 0.1, 0.25));
      return TRUE;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      webkit_web_view_set_zoom_level(view, 1.0);
      return TRUE;
    default:
      return FALSE;
  }
}

void GtkWindowBackend::apply_theme() {
  // An explicit theme wins. Otherwise the desktop preference recorded when the display was opened
  // is used.
  const bool dark = theme_set_ ? *theme_set_ == Theme::dark : host_.desktop_prefers_dark;
  // GTK 3 keeps the dark preference per screen; the web view's prefers-color-scheme follows it.
  g_object_set(gtk_widget_get_settings(GTK_WIDGET(window_.get())),
               "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
  // Stored atomically, so theme() can read it without the main-thread check of alive().
  effective_theme_.store(dark ? Theme::dark : Theme::light);
}

// Fails from the moment the "destroy" handler runs, even while window_ and webview_ still hold
// their objects.
std::expected<void, Error> GtkWindowBackend::alive() const {
  // Every operation of the window asks this first.
  TRELLIS_ASSERT_MAIN_THREAD(*host_.main_thread);
  if (destroyed_)
    return std::unexpected(Error("window `" + request_.settings.label + "` is closed"));
  return {};
}

std::expected<void, Error> GtkWindowBackend::unminimize() {
  if (auto ok = alive(); !ok) return ok;
  gtk_window_deiconify(window_.get());
  return {};
}

std::expected<void, Error> GtkWindowBackend::show() {
  if (auto ok = alive(); !ok) return ok;
  gtk_widget_show_all(GTK_WIDGET(window_.get()));
  return {};
}

std::expected<void, Error> GtkWindowBackend::set_focus() {
  if (auto ok = alive(); !ok) return ok;
  gtk_window_present(window_.get());
  return {};
}

std::expected<void, Error> GtkWindowBackend::eval(const std::string& script) {
  if (auto ok = alive(); !ok) return ok;
  // Sent without waiting: no result or script error comes back to the caller.
  webkit_web_view_evaluate_javascript(webview_.get(), script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
  return {};
}

std::expected<void, Error> GtkWindowBackend::reload() {
  if (auto ok = alive(); !ok) return ok;
  webkit_web_view_reload(webview_.get());
  return {};
}

std::expected<void, Error> GtkWindowBackend::set_theme(std::optional<Theme> theme) {
  if (auto ok = alive(); !ok) return ok;
  // nullopt goes back to following the desktop preference.
  theme_set_ = theme;
  apply_theme();
  return {};
}

std::expected<void, Error> GtkWindowBackend::run_callback(std::uint32_t id,
                                                          const std::string& json) {
  if (auto ok = alive(); !ok) return ok;
  // The JSON goes in as a string argument and is parsed by the page: it is never part of the
  // script.
  static constexpr char body[] =
      "const bridge = window.__TRELLIS__; if (bridge) bridge.__runCallback(id, JSON.parse(json));";
  // The dictionary's keys become the function's parameters id and json. If the page has no
  // __TRELLIS__ bridge, the call does nothing.
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, "id", g_variant_new_uint32(id));
  g_variant_dict_insert_value(&arguments, "json", g_variant_new_string(json.c_str()));
  // Length -1: body is a NUL-terminated literal.
  webkit_web_view_call_async_javascript_function(webview_.get(), body, -1,
                                                 g_variant_dict_end(&arguments), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
  return {};
}

// Positions and sizes are scaled by the widget's scale factor (at scale 2, width 800 becomes
// 1600). Negative extents are clamped to 0, and the webview bounds stay logical.
std::expected<WindowState, Error> GtkWindowBackend::describe() const {
  if (auto ok = alive(); !ok) return std::unexpected(std::move(ok.error()));
  const WindowSettings& settings = request_.settings;
  GtkWindow* window = window_.get();
  GtkWidget* widget = GTK_WIDGET(window);
  GdkWindow* surface = gtk_widget_get_window(widget);
  // The GdkWindow is null before the window is realized. Flags are then empty, and below the outer
  // geometry falls back to the inner one.
  const GdkWindowState flags = surface ? gdk_window_get_state(surface) : GdkWindowState{};
  const int scale = gtk_widget_get_scale_factor(widget);
  const auto physical = [scale](int logical) { return logical * scale; };
  const auto extent = [scale](int logical) {
    return static_cast<std::uint32_t>(std::max(0, logical) * scale);
  };

  WindowState state;
  const char* title = gtk_window_get_title(window);
  state.title = title ? title : "";
  // As asked for: GTK 3 does not report whether the window manager keeps it above.
  state.always_on_top = settings.always_on_top;
  state.closable = gtk_window_get_deletable(window);
  state.decorated = gtk_window_get_decorated(window);
  state.enabled = gtk_widget_get_sensitive(widget);
  state.focused = gtk_window_is_active(window);
  state.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  state.resizable = gtk_window_get_resizable(window);
  // Only reported as maximizable if the window can also be resized, matching toggle_maximize.
  state.maximizable = settings.maximizable && state.resizable;
  state.maximized = gtk_window_is_maximized(window);
  state.minimizable = settings.minimizable;
  state.minimized = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0;
  state.visible = gtk_widget_get_visible(widget);
  state.scale_factor = scale;

  int width = 0, height = 0, x = 0, y = 0;
  gtk_window_get_size(window, &width, &height);
  if (surface) {
    gdk_window_get_origin(surface, &x, &y);
  } else {
    gtk_window_get_position(window, &x, &y);
  }
  state.inner_position = {physical(x), physical(y)};
  state.inner_size = {extent(width), extent(height)};
  if (surface) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(surface, &frame);
    state.outer_position = {physical(frame.x), physical(frame.y)};
    state.outer_size = {extent(frame.width), extent(frame.height)};
  } else {
    state.outer_position = state.inner_position;
    state.outer_size = state.inner_size;
  }

  GtkWidget* view = GTK_WIDGET(webview_.get());
  int view_x = 0, view_y = 0;
  gtk_widget_translate_coordinates(view, widget, 0, 0, &view_x, &view_y);
  state.webview =
      LogicalBounds{double(view_x), double(view_y), double(gtk_widget_get_allocated_width(view)),
                    double(gtk_widget_get_allocated_height(view))};
  state.devtools_open = devtools_open_;
  return state;
}

std::expected<void, Error> GtkWindowBackend::toggle_maximize() {
  if (auto ok = alive(); !ok) return ok;
  GtkWindow* window = window_.get();
  // Not allowed counts as success: nothing changes and no error is returned.
  if (!request_.settings.maximizable || !gtk_window_get_resizable(window)) return {};
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
  return {};
}

std::expected<void, Error> GtkWindowBackend::toggle_devtools() {
  if (auto ok = alive(); !ok) return ok;
  // Developer extras are on only in development builds that allow devtools (see build()).
  if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(webview_.get())))
    return {};
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(webview_.get());
  if (devtools_open_) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  // Flipped locally; the inspector's "closed" signal sets it back to false if the user closes it.
  devtools_open_ = !devtools_open_;
  return {};
}

void GtkWindowBackend::serve_ipc(WebKitURISchemeRequest* request) {
  // The view's current URI is handed to the endpoint as the origin of the call, and "" when the
  // view has none.
  const char* uri = webkit_web_view_get_uri(webview_.get());
  ipc_.handle(request, uri ? uri : "");
}

}  // namespace trellis::gtk
