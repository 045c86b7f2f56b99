/*
 * Defines the "app" command area as a table of names mapped to functions that all run at once.
 * with_arguments reads each listed argument and passes them in list order after the application
 * handle. Most commands report facts from the handle's package info or configuration. Two commands
 * add and remove page listeners under a prefixed event name. app_area builds the plug-in from the
 * table through build_or_exit.
 */
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/context.hpp"
#include "trellis/version.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "app";

CommandAnswer version(const AppHandle& app) {
  return app.package_info().version.text();
}

CommandAnswer name(const AppHandle& app) {
  return app.package_info().name;
}

CommandAnswer trellis_version(const AppHandle&) {
  return std::string(framework_version());
}

CommandAnswer identifier(const AppHandle& app) {
  return app.config().identifier;
}

// The program runs as built, from no package of any format, so it reports none.
CommandAnswer bundle_type(const AppHandle&) {
  return nullptr;
}

CommandAnswer supports_multiple_windows(const AppHandle&) {
  return true;
}

CommandAnswer register_listener(const AppHandle& app, const std::string& event,
                                std::uint32_t handler, const WebviewRef& caller) {
  return app.add_page_listener(app_event_name(event), caller.label, handler);
}

// The same prefix must be applied here, or the id would be looked up under the bare name and not
// found.
CommandAnswer remove_listener(const AppHandle& app, const std::string& event, std::uint32_t id) {
  app.remove_page_listener(app_event_name(event), id);
  return nullptr;
}

using enum Runs;

constexpr CommandEntry commands[] = {
    {"version", at_once, with_arguments<&version>},
    {"name", at_once, with_arguments<&name>},
    {"trellis_version", at_once, with_arguments<&trellis_version>},
    {"identifier", at_once, with_arguments<&identifier>},
    {"bundle_type", at_once, with_arguments<&bundle_type>},
    {"register_listener", at_once,
     with_arguments<&register_listener, event_name<"event">, required_u32<"handler">,
                    calling_webview>},
    {"remove_listener", at_once,
     with_arguments<&remove_listener, event_name<"event">, required_u32<"id">>},
    {"supports_multiple_windows", at_once, with_arguments<&supports_multiple_windows>},
};

}  // namespace

std::string app_event_name(std::string_view event) {
  return "trellis://app/" + std::string(event);
}

Plugin app_area() {
  return build_or_exit(plugin_over_table(area_name, commands));
}

}  // namespace trellis::areas
