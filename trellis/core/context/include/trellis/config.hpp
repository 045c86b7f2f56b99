#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "trellis/capability.hpp"
#include "trellis/json.hpp"

namespace trellis {

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class ScrollBarStyle { standard, fluent_overlay };
enum class BackgroundThrottlingPolicy { disabled, suspend, throttle };

struct Color {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

struct LogicalPosition {
  double x = 0, y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

// Where a window's web view starts: a page served by the application itself (a path of the asset
// table) or an external URL.
struct WindowUrl {
  enum class Kind { app, external };
  Kind kind = Kind::app;
  std::string value = "index.html";  // the path (app) or the absolute URL (external)

  static WindowUrl app(std::string path) { return {Kind::app, std::move(path)}; }
  static WindowUrl external(std::string url) { return {Kind::external, std::move(url)}; }
  friend bool operator==(const WindowUrl&, const WindowUrl&) = default;
};

// One window of the configuration. Defaults are the values a window's settings get for each key
// they leave out; the comment after a field gives its key in the settings' JSON form.
struct WindowSettings {
  std::string label = "main";                                         // label
  bool create = true;                                                 // create
  WindowUrl url;                                                      // url
  std::optional<std::string> user_agent;                              // userAgent
  bool drag_drop_enabled = true;                                      // dragDropEnabled
  bool center = false;                                                // center
  std::optional<double> x;                                            // x
  std::optional<double> y;                                            // y
  double width = 800;                                                 // width
  double height = 600;                                                // height
  std::optional<double> min_width;                                    // minWidth
  std::optional<double> min_height;                                   // minHeight
  std::optional<double> max_width;                                    // maxWidth
  std::optional<double> max_height;                                   // maxHeight
  std::optional<bool> prevent_overflow;                               // preventOverflow
  bool resizable = true;                                              // resizable
  bool maximizable = true;                                            // maximizable
  bool minimizable = true;                                            // minimizable
  bool closable = true;                                               // closable
  std::string title = "Trellis App";                                  // title
  bool fullscreen = false;                                            // fullscreen
  bool focus = true;                                                  // focus
  bool focusable = true;                                              // focusable
  bool transparent = false;                                           // transparent
  bool maximized = false;                                             // maximized
  bool visible = true;                                                // visible
  bool decorations = true;                                            // decorations
  bool always_on_bottom = false;                                      // alwaysOnBottom
  bool always_on_top = false;                                         // alwaysOnTop
  bool visible_on_all_workspaces = false;                             // visibleOnAllWorkspaces
  bool content_protected = false;                                     // contentProtected
  bool skip_taskbar = false;                                          // skipTaskbar
  std::optional<std::string> window_classname;                        // windowClassname
  std::optional<Theme> theme;                                         // theme
  TitleBarStyle title_bar_style = TitleBarStyle::visible;             // titleBarStyle
  std::optional<LogicalPosition> traffic_light_position;              // trafficLightPosition
  bool hidden_title = false;                                          // hiddenTitle
  bool accept_first_mouse = false;                                    // acceptFirstMouse
  std::optional<std::string> tabbing_identifier;                      // tabbingIdentifier
  std::optional<std::string> additional_browser_args;                 // additionalBrowserArgs
  bool shadow = true;                                                 // shadow
  std::optional<Json> window_effects;                                 // windowEffects
  bool incognito = false;                                             // incognito
  std::optional<std::string> parent;                                  // parent
  std::optional<std::string> proxy_url;                               // proxyUrl
  bool zoom_hotkeys_enabled = false;                                  // zoomHotkeysEnabled
  bool browser_extensions_enabled = false;                            // browserExtensionsEnabled
  bool use_https_scheme = false;                                      // useHttpsScheme
  std::optional<bool> devtools;                                       // devtools
  std::optional<Color> background_color;                              // backgroundColor
  std::optional<BackgroundThrottlingPolicy> background_throttling;    // backgroundThrottling
  bool javascript_disabled = false;                                   // javascriptDisabled
  bool allow_link_preview = true;                                     // allowLinkPreview
  bool disable_input_accessory_view = false;                          // disableInputAccessoryView
  std::optional<std::string> data_directory;                          // dataDirectory
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;  // dataStoreIdentifier
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;         // scrollBarStyle
  std::optional<std::string> activity_name;                           // activityName
  std::optional<std::string> created_by_activity_name;                // createdByActivityName
  std::optional<std::string> requested_by_scene_identifier;           // requestedBySceneIdentifier
  bool general_autofill_enabled = true;                               // generalAutofillEnabled
};

// How pages reach the command bridge: directly (brownfield), or through an isolation page.
enum class PagePattern { brownfield, isolation };

// Serving files of the local file system to the page.
struct AssetProtocolSettings {
  bool enable = false;
  std::vector<std::string> scope;  // allowed path patterns
};

// The security policy of the application's pages.
struct SecuritySettings {
  std::optional<std::string> csp;      // content-security policy of the window's pages
  std::optional<std::string> dev_csp;  // the same for development builds
  bool freeze_prototype = false;
  // Turns off the framework's changes to the policy of served assets (the flag form).
  bool dangerous_disable_asset_csp_modification = false;
  AssetProtocolSettings asset_protocol;
  PagePattern pattern = PagePattern::brownfield;
  std::vector<CapabilityGrant> capabilities;
  std::optional<std::map<std::string, std::string>> headers;  // extra response headers
};

struct AppSettings {
  std::vector<WindowSettings> windows;
  SecuritySettings security;
  bool with_global_trellis = false;  // inject the framework's global script object into pages
  bool macos_private_api = false;
  bool enable_gtk_app_id = false;
};

// Settings for development builds.
struct BuildSettings {
  std::optional<std::string> dev_url;        // development server (absolute URL)
  std::optional<std::string> frontend_dist;  // directory of the local pages
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  std::optional<std::string> runner;
  std::optional<std::vector<std::string>> features;
  std::vector<std::string> additional_watch_folders;
  bool remove_unused_commands = false;
};

// Per-platform packaging sections; only packaging reads them.
struct LinuxBundleSettings {
  std::vector<std::string> depends;
};
struct MacOsBundleSettings {
  std::optional<std::string> minimum_system_version = "13.0";
  std::vector<std::string> frameworks;
  std::optional<std::string> signing_identity;
  std::optional<std::string> entitlements;
};
struct IosBundleSettings {
  std::optional<std::string> minimum_system_version = "14.0";
  std::optional<std::string> development_team;
};

// How the application is packaged.
struct BundleSettings {
  bool active = false;
  std::vector<std::string> icon;  // icon files, relative to the project
  std::optional<std::string> publisher;
  std::optional<std::string> copyright;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  std::vector<std::string> resources;
  std::vector<std::string> external_bin;
  LinuxBundleSettings linux_package;
  MacOsBundleSettings macos;
  IosBundleSettings ios;
};

// Settings handed to plug-ins at set-up, by plug-in name.
using PluginSettings = std::map<std::string, Json>;

struct ApplicationConfiguration {
  std::string product_name;
  std::string version;
  std::string identifier;  // reverse-domain application identifier
  std::optional<std::string> main_binary_name;
  std::optional<std::string> schema;
  AppSettings app;
  BuildSettings build;
  BundleSettings bundle;
  PluginSettings plugins;
};

}  // namespace trellis
