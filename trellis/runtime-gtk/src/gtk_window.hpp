#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "asset_scheme.hpp"
#include "ipc_scheme.hpp"
#include "signal_connection.hpp"
#include "trellis/glib/holders.hpp"
#include "trellis/main_thread.hpp"
#include "trellis/window.hpp"

namespace trellis::gtk {

// What a window needs of the runtime that makes it, which outlives the window.
struct WindowHost {
  GtkApplication* application = nullptr;  // the window's
  std::string identifier;                 // the application's: names the web view's directories
  bool desktop_prefers_dark = false;      // whether a window that is given no theme is dark
  // Whose main thread the window's own work and its web view's answers are posted to.
  MainThread* main_thread = nullptr;
};

// The web view of a window that a GtkWindowBackend made; nullptr for any other window, and for
// none.
WebKitWebView* webview_of(GtkWindow* window);

// A GtkApplicationWindow holding one WebKitWebView, with a web context of its own on which the
// framework's schemes are registered.
class GtkWindowBackend final : public WindowBackend,
                               public std::enable_shared_from_this<GtkWindowBackend> {
 public:
  static std::expected<std::shared_ptr<GtkWindowBackend>, Error> create(WindowHost host,
                                                                        WindowRequest request);
  GtkWindowBackend(WindowHost host, WindowRequest request);
  ~GtkWindowBackend() override;

  std::expected<void, Error> unminimize() override;
  std::expected<void, Error> show() override;
  std::expected<void, Error> set_focus() override;
  std::expected<void, Error> eval(const std::string& script) override;
  std::expected<void, Error> reload() override;
  std::expected<void, Error> set_theme(std::optional<Theme> theme) override;
  std::expected<void, Error> run_callback(std::uint32_t id, const std::string& json) override;
  Theme theme() const override { return effective_theme_.load(); }
  std::expected<WindowState, Error> describe() const override;
  std::expected<void, Error> toggle_maximize() override;
  std::expected<void, Error> toggle_devtools() override;

  // Requests of the web view's ipc scheme. Main thread.
  void serve_ipc(WebKitURISchemeRequest* request);

 private:
  std::expected<void, Error> build();
  std::expected<void, Error> alive() const;
  glib::ObjectPtr<WebKitWebContext> make_context() const;
  void register_schemes(WebKitWebContext* context);
  void configure_window();
  void connect_signals();
  void apply_theme();
  gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  gboolean on_key_press(GdkEventKey* event);

  WindowHost host_;
  WindowRequest request_;
  glib::ObjectPtr<WebKitWebContext> context_;
  glib::ObjectPtr<GtkWindow> window_;
  glib::ObjectPtr<WebKitWebView> webview_;
  IpcScheme ipc_;
  // The context's handler holds it weakly: once the window is gone, its pages are not found.
  std::shared_ptr<AssetScheme> assets_;
  bool destroyed_ = false;
  bool devtools_open_ = false;
  std::optional<Theme> theme_set_;
  std::atomic<Theme> effective_theme_{Theme::light};
  // Last: dropped first, before the objects they are connected to.
  std::vector<SignalConnection> signals_;
};

}  // namespace trellis::gtk
