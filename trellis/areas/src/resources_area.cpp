/*
 * Offers a single "resources" command, close, which removes an entry from the app's resource table
 * by its id. It fails with a message when the table reports that nothing was closed.
 */
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/resource_table.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "resources";

CommandAnswer close(const AppHandle& app, std::uint32_t rid) {
  if (!app.resources().close(rid)) return failed("no resource of id " + std::to_string(rid));
  return nullptr;
}

constexpr CommandEntry commands[] = {
    {"close", Runs::at_once, with_arguments<&close, required_u32<"rid">>},
};

}  // namespace

Plugin resources_area() {
  return build_or_exit(plugin_over_table(area_name, commands));
}

}  // namespace trellis::areas
