#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "trellis/app_handle.hpp"
#include "trellis/error.hpp"
#include "trellis/invocation.hpp"
#include "trellis/json.hpp"

namespace trellis {

// What a plug-in's setup step receives besides the application handle: its name, a second handle
// and its settings entry (null when the settings hold none for it).
struct PluginApi {
  std::string name;
  AppHandle app;
  Json settings;
};

// Events of the application's run that a plug-in may observe.
struct RunEvent {
  enum class Kind { ready, opened, exit_requested, exit };
  Kind kind = Kind::ready;
  std::vector<std::string> urls;  // for `opened`: the URLs the system opened the application with
};

using PluginSetup = std::function<std::expected<void, Error>(const AppHandle& app, PluginApi api)>;
using NavigationHook = std::function<bool(const WebviewRef& webview, const std::string& url)>;
using PageLoadHook = std::function<void(const WebviewRef& webview, const std::string& url)>;
using RunEventHook = std::function<void(const AppHandle& app, const RunEvent& event)>;

// A plug-in as registered with the application. Made only by PluginBuilder::build.
class Plugin {
 public:
  const std::string& name() const { return name_; }
  const std::optional<std::string>& page_script() const { return page_script_; }
  bool accepts_settings() const { return accepts_settings_; }

  // Whether the handler took the invocation; false for a plug-in without a handler.
  bool handle(Invocation& invocation) const { return handler_ && handler_(invocation); }
  std::expected<void, Error> setup(const AppHandle& app, PluginApi api) const;
  bool allows_navigation(const WebviewRef& webview, const std::string& url) const;
  void page_loaded(const WebviewRef& webview, const std::string& url) const;
  void run_event(const AppHandle& app, const RunEvent& event) const;

 private:
  friend class PluginBuilder;
  std::string name_;
  CommandHandler handler_;
  PluginSetup setup_;
  std::optional<std::string> page_script_;
  bool accepts_settings_ = false;
  NavigationHook on_navigation_;
  PageLoadHook on_page_load_;
  RunEventHook on_run_event_;
};

// Names no plug-in may take: the core areas' prefix and the framework's own name.
inline constexpr std::string_view reserved_plugin_names[] = {"core", "trellis"};

class PluginBuilder {
 public:
  explicit PluginBuilder(std::string name);

  PluginBuilder& invoke_handler(CommandHandler handler);
  PluginBuilder& setup(PluginSetup setup);
  PluginBuilder& page_script(std::string script);
  // The plug-in reads a settings entry; without this any entry other than null fails its set-up.
  PluginBuilder& accept_settings();
  PluginBuilder& on_navigation(NavigationHook hook);
  PluginBuilder& on_page_load(PageLoadHook hook);
  PluginBuilder& on_run_event(RunEventHook hook);

  // Refuses a reserved name.
  std::expected<Plugin, Error> build();

 private:
  Plugin plugin_;
};

// Builds the plug-in or stops the process, as a plug-in package's `init` must:
// "valid plugin: " + the refusal's diagnostic form on standard error, exit status 101.
Plugin build_or_exit(PluginBuilder builder);

}  // namespace trellis
