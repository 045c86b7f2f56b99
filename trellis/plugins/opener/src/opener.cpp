#include "trellis/plugins/opener.hpp"

#include "trellis/command_table.hpp"

namespace trellis::plugins::opener {
namespace {

// The commands the plug-in answers; their behaviour is not built yet.
constexpr CommandEntry command_table[] = {
    {"open_path", &not_available_yet},
    {"open_url", &not_available_yet},
    {"reveal_item_in_dir", &not_available_yet},
};

bool handle(Invocation& invocation) { return handle_from_table(plugin_name, command_table, invocation); }

}  // namespace

std::optional<std::string> clicked_links_script() { return std::nullopt; }

Plugin Builder::build() const {
  PluginBuilder builder{std::string(plugin_name)};
  builder.invoke_handler(&handle);
  if (open_js_links_on_click_) {
    if (auto script = clicked_links_script()) builder.js_init_script(std::move(*script));
  }
  return build_or_exit(std::move(builder));
}

}  // namespace trellis::plugins::opener
