#include "area_commands.hpp"
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/resource_table.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "resources";

CommandAnswer close(const Invocation& call, const CommandArgs& args) {
  auto rid = args.required_u32("rid");
  if (!rid) return failed(std::move(rid.error()));
  if (!call.webview.app.resources().close(*rid)) {
    return failed("no resource of id " + std::to_string(*rid));
  }
  return nullptr;
}

constexpr AreaCommand commands[] = {{"close", &close}};

}  // namespace

Plugin resources_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::areas
