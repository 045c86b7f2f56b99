#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "trellis/assets.hpp"
#include "trellis/call_header.hpp"
#include "trellis/config.hpp"
#include "trellis/context.hpp"
#include "trellis/development_server.hpp"
#include "trellis/error.hpp"
#include "trellis/invoke_body.hpp"
#include "trellis/main_thread.hpp"
#include "trellis/responder.hpp"

namespace trellis {

enum class PageLoadStage { started, finished };

// Physical (device) pixels: logical pixels times the scale factor.
struct PhysicalPosition {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};
struct PhysicalSize {
  std::uint32_t width = 0, height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};
struct LogicalBounds {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const LogicalBounds&, const LogicalBounds&) = default;
};

// What a window is now, as its page may ask about it.
struct WindowState {
  std::string title;
  bool always_on_top = false;
  bool closable = true;
  bool decorated = true;
  bool enabled = true;
  bool focused = false;
  bool fullscreen = false;
  bool maximizable = true;
  bool maximized = false;
  bool minimizable = true;
  bool minimized = false;
  bool resizable = true;
  bool visible = true;
  // The client area (inner) and the area with the window manager's frame (outer).
  PhysicalPosition inner_position, outer_position;
  PhysicalSize inner_size, outer_size;
  double scale_factor = 1;
  // The web view inside the window, in logical pixels relative to the client area.
  LogicalBounds webview;
  bool devtools_open = false;
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

// What a window's web view reports to the framework. The runtime calls each on the main thread.
struct WindowHooks {
  // A call from one of the web view's pages, its origin and labels as the engine reported them:
  // first the access check on the call's header, then, for an admitted call only, the call with
  // the body that the runtime read.
  std::function<std::expected<AdmittedCall, std::string>(CallHeader call)> admit;
  std::function<void(AdmittedCall call, InvokeBody payload, Responder reply)> invoke;
  // An asset of the application's own pages, by path ("/index.html"); nullopt: not found.
  std::function<std::optional<AssetResponse>(std::string_view path)> asset;
  // Whether the web view may navigate to `url`; false cancels the navigation.
  std::function<bool(const std::string& url)> navigation;
  std::function<void(const std::string& url, PageLoadStage stage)> page_load;
  // The window is gone (closed by the user or destroyed); its backend's operations fail from then
  // on.
  std::function<void()> destroyed;
};

// Everything a runtime needs to make one window and its web view.
struct WindowRequest {
  WindowSettings settings;
  std::string url;                        // the resolved start address
  std::vector<std::string> page_scripts;  // injected at document start into every frame, in order
  WindowHooks hooks;
  WindowIcon icon;  // the application's default window icon; empty: none
  // A development build's server of the local pages: the asset scheme forwards to it instead of
  // asking the asset hook. Absent in release builds.
  std::optional<DevelopmentServer> development_server;
};

// One window and its web view as a runtime implements them. Operations are called on the main
// thread, except theme(), which any thread may call.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  virtual std::expected<void, Error> unminimize() = 0;
  virtual std::expected<void, Error> show() = 0;
  virtual std::expected<void, Error> set_focus() = 0;
  // Runs the script in the page's main frame without waiting for its result.
  virtual std::expected<void, Error> eval(const std::string& script) = 0;
  virtual std::expected<void, Error> reload() = 0;
  // Light or dark, or nullopt to follow the desktop; the page's prefers-color-scheme follows.
  virtual std::expected<void, Error> set_theme(std::optional<Theme> theme) = 0;
  // Hands JSON text to the page's callback `id` (made with transformCallback) as data, never as
  // part of a script.
  virtual std::expected<void, Error> run_callback(std::uint32_t id, const std::string& json) = 0;
  // The theme in effect: the one set, or the desktop's.
  virtual Theme theme() const = 0;
  virtual std::expected<WindowState, Error> describe() const = 0;
  // Maximizes or restores; a window that may not be maximized stays as it is.
  virtual std::expected<void, Error> toggle_maximize() = 0;
  // Opens or closes the web inspector where the build allows it; elsewhere does nothing.
  virtual std::expected<void, Error> toggle_devtools() = 0;
};

// A cheap, copyable handle to one window of the application. On the main thread each operation is
// carried out at once; from any other thread it is queued to the loop in the order issued and
// reports success (a queued operation's own failure is not reported back).
class Window {
 public:
  // `main_thread` is kept alive with what it belongs to (the application) while the handle lives.
  Window(std::shared_ptr<MainThread> main_thread, std::string label,
         std::shared_ptr<WindowBackend> backend)
      : main_thread_(std::move(main_thread)),
        label_(std::move(label)),
        backend_(std::move(backend)) {}

  const std::string& label() const { return label_; }

  std::expected<void, Error> unminimize() const;
  std::expected<void, Error> show() const;
  std::expected<void, Error> set_focus() const;
  std::expected<void, Error> eval(std::string script) const;
  std::expected<void, Error> reload() const;
  std::expected<void, Error> set_theme(std::optional<Theme> theme) const;
  Theme theme() const { return backend_->theme(); }
  std::expected<void, Error> run_callback(std::uint32_t id, std::string json) const;
  std::expected<void, Error> toggle_maximize() const;
  std::expected<void, Error> toggle_devtools() const;
  // Reads the window's state: on the main thread only, where the platform's window lives.
  std::expected<WindowState, Error> describe() const;

 private:
  std::expected<void, Error> on_main(
      std::move_only_function<std::expected<void, Error>(WindowBackend&)> op) const;

  std::shared_ptr<MainThread> main_thread_;
  std::string label_;
  std::shared_ptr<WindowBackend> backend_;
};

}  // namespace trellis
