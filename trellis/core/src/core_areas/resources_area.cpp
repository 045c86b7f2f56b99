/*
 * Lets the page close a resource by its id. The app's resource registry does the closing, and the
 * call fails when no resource has that id.
 */
#include "../app_state.hpp"
#include "../core_areas.hpp"
#include "area_commands.hpp"

namespace trellis::detail {
namespace {

constexpr std::string_view area_name = "resources";

CommandAnswer close(const Invocation& call, const CommandArgs& args) {
  auto rid = args.required_u32("rid");
  if (!rid) return failed(std::move(rid.error()));
  if (!call.webview.app.internals().resources.close(*rid)) {
    return failed("no resource of id " + std::to_string(*rid));
  }
  return nullptr;
}

constexpr AreaCommand commands[] = {{"close", &close}};

}  // namespace

Plugin resources_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::detail
