#include "trellis/plugins/sql.hpp"

#include "trellis/command_table.hpp"

namespace trellis::plugins::sql {
namespace {

// The commands the plug-in answers; their behaviour is not built yet.
constexpr CommandEntry command_table[] = {
    {"close", &not_available_yet},
    {"execute", &not_available_yet},
    {"load", &not_available_yet},
    {"select", &not_available_yet},
};

bool handle(Invocation& invocation) { return handle_from_table(plugin_name, command_table, invocation); }

}  // namespace

Plugin Builder::build() const {
  return build_or_exit(std::move(PluginBuilder(std::string(plugin_name)).invoke_handler(&handle)));
}

}  // namespace trellis::plugins::sql
