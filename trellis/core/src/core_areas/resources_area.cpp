#include "../app_state.hpp"
#include "../core_areas.hpp"
#include "area_commands.hpp"

namespace trellis::detail {
namespace {

constexpr std::string_view area_name = "resources";

InvokeResponse close(const Invocation& call, const CommandArgs& args) {
  auto rid = args.required_u32("rid");
  if (!rid) return rejected(rid.error());
  if (!call.webview.app.internals().resources.close(*rid)) {
    return InvokeResponse::reject_text("no resource of id " + std::to_string(*rid));
  }
  return null_answer();
}

constexpr AreaCommand commands[] = {{"close", &close}};

}  // namespace

Plugin resources_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::detail
