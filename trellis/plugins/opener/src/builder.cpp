/*
 * Defines the opener plug-in's builder and the accessor for the Opener, which the setup step
 * registers as managed state.
 */
#include "commands.hpp"
#include "open_links_on_click_js.hpp"
#include "trellis/plugins/opener/opener.hpp"

namespace trellis::plugins::opener {

const Opener& OpenerExt::opener() const {
  return app.state<Opener>();
}

Builder& Builder::open_js_links_on_click(bool on) {
  open_js_links_on_click_ = on;
  return *this;
}

Plugin Builder::build() {
  PluginBuilder builder = plugin_over_table(plugin_name, commands::table());
  // Setup stores a default Opener, which every command handler then reaches through OpenerExt.
  builder.setup([](const AppHandle& app, PluginApi) -> std::expected<void, Error> {
    app.manage(Opener{});
    return {};
  });
  // The link-click page script is added only when it was enabled.
  if (open_js_links_on_click_) builder.page_script(std::string(open_links_on_click_js));
  return build_or_exit(std::move(builder));
}

}  // namespace trellis::plugins::opener
