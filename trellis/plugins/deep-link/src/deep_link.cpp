/*
 * Builds the plug-in over its command table and wires three hooks. Setup reads the settings and
 * puts a DeepLinks into managed state; the run-event and page-load hooks hand opened URLs and page
 * loads to it.
 */
#include "trellis/plugins/deep_link.hpp"

#include "commands.hpp"
#include "deep_link_settings.hpp"
#include "deep_links.hpp"
#include "trellis/context.hpp"

namespace trellis::plugins::deep_link {
namespace {

std::expected<void, Error> store_links(const AppHandle& app, PluginApi api) {
  auto schemes = read_schemes(api.settings);
  // A settings error fails setup, and the app's build then reports it after the prefix "failed to
  // initialize plugin `deep-link`: ".
  if (!schemes) return std::unexpected(Error(std::move(schemes.error())));
  // The desktop id is the package name plus ".desktop": package deep-link-test gives
  // deep-link-test.desktop.
  app.manage(DeepLinks(std::move(*schemes), app.package_info().package_name + ".desktop"));
  return {};
}

// Run events and page loads come on the main thread.
void run_event(const AppHandle& app, const RunEvent& event) {
  if (event.kind != RunEvent::Kind::opened) return;
  // try_state makes the hook do nothing when no DeepLinks is managed.
  if (const auto* links = app.try_state<DeepLinks>()) links->opened(app, event.urls);
}

void page_loaded(const WebviewRef& webview, const std::string&) {
  if (const auto* links = webview.app.try_state<DeepLinks>()) links->page_loaded(webview.app);
}

}  // namespace

Plugin init() {
  return build_or_exit(std::move(plugin_over_table(plugin_name, command_table())
                                     .setup(&store_links)
                                     .accept_settings()
                                     .on_run_event(&run_event)
                                     .on_page_load(&page_loaded)));
}

}  // namespace trellis::plugins::deep_link
