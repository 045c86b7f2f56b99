#include "area_commands.hpp"
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/context.hpp"
#include "trellis/version.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "app";

CommandAnswer version(const Invocation& call, const CommandArgs&) {
  return call.webview.app.package_info().version.text();
}

CommandAnswer name(const Invocation& call, const CommandArgs&) {
  return call.webview.app.package_info().name;
}

CommandAnswer trellis_version(const Invocation&, const CommandArgs&) {
  return std::string(framework_version());
}

CommandAnswer identifier(const Invocation& call, const CommandArgs&) {
  return call.webview.app.config().identifier;
}

// The program runs as built, from no package of any format, so it reports none.
CommandAnswer bundle_type(const Invocation&, const CommandArgs&) {
  return nullptr;
}

CommandAnswer supports_multiple_windows(const Invocation&, const CommandArgs&) {
  return true;
}

CommandAnswer register_listener(const Invocation& call, const CommandArgs& args) {
  auto event = read_event_name(args);
  if (!event) return failed(std::move(event.error()));
  auto handler = args.required_u32("handler");
  if (!handler) return failed(std::move(handler.error()));
  const auto id =
      call.webview.app.add_page_listener(app_event_name(*event), call.webview.label, *handler);
  return id;
}

CommandAnswer remove_listener(const Invocation& call, const CommandArgs& args) {
  auto event = read_event_name(args);
  if (!event) return failed(std::move(event.error()));
  auto id = args.required_u32("id");
  if (!id) return failed(std::move(id.error()));
  call.webview.app.remove_page_listener(app_event_name(*event), *id);
  return nullptr;
}

constexpr AreaCommand commands[] = {
    {"version", &version},
    {"name", &name},
    {"trellis_version", &trellis_version},
    {"identifier", &identifier},
    {"bundle_type", &bundle_type},
    {"register_listener", &register_listener},
    {"remove_listener", &remove_listener},
    {"supports_multiple_windows", &supports_multiple_windows},
};

}  // namespace

std::string app_event_name(std::string_view event) {
  return "trellis://app/" + std::string(event);
}

Plugin app_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::areas
