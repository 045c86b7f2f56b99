#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <libsoup/soup.h>

#include "ipc_scheme.hpp"
#include "signal_connection.hpp"
#include "trellis/glib/holders.hpp"
#include "trellis/window.hpp"

namespace trellis::gtk {

class GtkRuntime;

// A GtkApplicationWindow holding one WebKitWebView, with a web context of its own on which the
// framework's schemes are registered.
class GtkWindowBackend final : public WindowBackend,
                               public std::enable_shared_from_this<GtkWindowBackend> {
 public:
  static std::expected<std::shared_ptr<GtkWindowBackend>, Error> create(GtkRuntime& runtime,
                                                                        WindowRequest request);
  GtkWindowBackend(GtkRuntime& runtime, WindowRequest request);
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

  WebKitWebView* webview() const { return webview_.get(); }
  // Requests of the web view's ipc and trellis schemes. Main thread.
  void serve_ipc(WebKitURISchemeRequest* request);
  void serve_asset(WebKitURISchemeRequest* request);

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
  void forward_asset(WebKitURISchemeRequest* request, const DevelopmentServer& server);

  GtkRuntime& runtime_;
  WindowRequest request_;
  glib::ObjectPtr<WebKitWebContext> context_;
  glib::ObjectPtr<GtkWindow> window_;
  glib::ObjectPtr<WebKitWebView> webview_;
  glib::ObjectPtr<SoupSession> development_session_;  // made at the first request for it
  IpcScheme ipc_;
  bool destroyed_ = false;
  bool devtools_open_ = false;
  std::optional<Theme> theme_set_;
  std::atomic<Theme> effective_theme_{Theme::light};
  // Last: dropped first, before the objects they are connected to.
  std::vector<SignalConnection> signals_;
};

}  // namespace trellis::gtk
