#include "trellis/plugins/notification.hpp"

#include "trellis/command_table.hpp"

namespace trellis::plugins::notification {
namespace {

// The commands the plug-in answers; their behaviour is not built yet.
constexpr CommandEntry command_table[] = {
    {"batch", &not_available_yet},
    {"cancel", &not_available_yet},
    {"check_permissions", &not_available_yet},
    {"create_channel", &not_available_yet},
    {"delete_channel", &not_available_yet},
    {"get_active", &not_available_yet},
    {"get_pending", &not_available_yet},
    {"is_permission_granted", &not_available_yet},
    {"list_channels", &not_available_yet},
    {"notify", &not_available_yet},
    {"permission_state", &not_available_yet},
    {"register_action_types", &not_available_yet},
    {"register_listener", &not_available_yet},
    {"remove_active", &not_available_yet},
    {"request_permission", &not_available_yet},
    {"show", &not_available_yet},
};

bool handle(Invocation& invocation) { return handle_from_table(plugin_name, command_table, invocation); }

}  // namespace

Plugin init() {
  return build_or_exit(std::move(PluginBuilder(std::string(plugin_name)).invoke_handler(&handle)));
}

}  // namespace trellis::plugins::notification
