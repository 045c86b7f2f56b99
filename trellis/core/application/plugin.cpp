/*
 * Implements Plugin's optional hooks and the builder that fills a Plugin one field at a time. An
 * unset setup succeeds, an unset navigation hook allows every URL, and unset page-load and
 * run-event hooks do nothing. build refuses any name found in reserved_plugin_names and otherwise
 * moves the plugin out, so a builder is spent after a successful build.
 */
#include "trellis/plugin.hpp"

#include <algorithm>

#include "trellis/fatal.hpp"

namespace trellis {

std::expected<void, Error> Plugin::setup(const AppHandle& app, PluginApi api) const {
  if (!setup_) return {};
  return setup_(app, std::move(api));
}

bool Plugin::allows_navigation(const WebviewRef& webview, const std::string& url) const {
  // The hook's answer is used only when a hook is set.
  return !on_navigation_ || on_navigation_(webview, url);
}

void Plugin::page_loaded(const WebviewRef& webview, const std::string& url) const {
  if (on_page_load_) on_page_load_(webview, url);
}

void Plugin::run_event(const AppHandle& app, const RunEvent& event) const {
  if (on_run_event_) on_run_event_(app, event);
}

PluginBuilder::PluginBuilder(std::string name) {
  plugin_.name_ = std::move(name);
}

PluginBuilder& PluginBuilder::invoke_handler(CommandHandler handler) {
  plugin_.handler_ = std::move(handler);
  return *this;
}
PluginBuilder& PluginBuilder::setup(PluginSetup setup) {
  plugin_.setup_ = std::move(setup);
  return *this;
}
PluginBuilder& PluginBuilder::page_script(std::string script) {
  plugin_.page_script_ = std::move(script);
  return *this;
}
PluginBuilder& PluginBuilder::accept_settings() {
  plugin_.accepts_settings_ = true;
  return *this;
}
PluginBuilder& PluginBuilder::on_navigation(NavigationHook hook) {
  plugin_.on_navigation_ = std::move(hook);
  return *this;
}
PluginBuilder& PluginBuilder::on_page_load(PageLoadHook hook) {
  plugin_.on_page_load_ = std::move(hook);
  return *this;
}
PluginBuilder& PluginBuilder::on_run_event(RunEventHook hook) {
  plugin_.on_run_event_ = std::move(hook);
  return *this;
}

std::expected<Plugin, Error> PluginBuilder::build() {
  const auto& name = plugin_.name_;
  if (std::ranges::find(reserved_plugin_names, name) != std::end(reserved_plugin_names)) {
    return std::unexpected(Error("plugin name `" + name + "` is reserved",
                                 "ReservedPluginName(" + debug_quoted(name) + ")"));
  }
  return std::move(plugin_);
}

Plugin build_or_exit(PluginBuilder builder) {
  auto plugin = builder.build();
  // On a reserved name the process ends, and the message carries the error's debug text.
  if (!plugin) exit_with_failure("valid plugin: " + plugin.error().debug());
  return std::move(*plugin);
}

}  // namespace trellis
