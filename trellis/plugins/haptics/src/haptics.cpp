#include "trellis/plugins/haptics.hpp"

#include "trellis/command_table.hpp"

namespace trellis::plugins::haptics {
namespace {

// The commands the plug-in answers; their behaviour is not built yet.
constexpr CommandEntry command_table[] = {
    {"impact_feedback", &not_available_yet},
    {"notification_feedback", &not_available_yet},
    {"selection_feedback", &not_available_yet},
    {"vibrate", &not_available_yet},
};

bool handle(Invocation& invocation) { return handle_from_table(plugin_name, command_table, invocation); }

}  // namespace

Plugin init() {
  return build_or_exit(std::move(PluginBuilder(std::string(plugin_name)).invoke_handler(&handle)));
}

}  // namespace trellis::plugins::haptics
