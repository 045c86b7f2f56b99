#include "trellis/plugins/deep_link.hpp"

#include "trellis/command_table.hpp"

namespace trellis::plugins::deep_link {
namespace {

// The commands the plug-in answers; their behaviour is not built yet.
constexpr CommandEntry command_table[] = {
    {"get_current", &not_available_yet},
    {"is_registered", &not_available_yet},
    {"register", &not_available_yet},
    {"unregister", &not_available_yet},
};

bool handle(Invocation& invocation) { return handle_from_table(plugin_name, command_table, invocation); }

}  // namespace

Plugin init() {
  return build_or_exit(std::move(PluginBuilder(std::string(plugin_name)).invoke_handler(&handle).accept_settings()));
}

}  // namespace trellis::plugins::deep_link
