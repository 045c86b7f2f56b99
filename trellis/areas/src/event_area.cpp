/*
 * Defines the "event" command area, which lets the page listen for events, stop listening and emit
 * events either to everyone or to one web view. Each command's event argument is read through
 * event_name. Send failures from the application handle come back as failed answers, and successes
 * answer null. event_area builds the plug-in from the table.
 */
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "event";

// An emit target: a web view's label, or {"kind": ..., "label": ...}; kind "Any" means every one.
std::optional<std::string> read_target(const Json& target) {
  if (target.is_string()) return target.get<std::string>();
  if (target.is_object()) {
    auto label = target.find("label");
    if (label != target.end() && label->is_string()) return label->get<std::string>();
  }
  return std::nullopt;
}

CommandAnswer listen(const AppHandle& app, std::string event, std::uint32_t handler,
                     const WebviewRef& caller) {
  return app.add_page_listener(std::move(event), caller.label, handler);
}

// The event name is used as given, with no prefix, unlike the app area's remove_listener.
CommandAnswer unlisten(const AppHandle& app, const std::string& event, std::uint32_t id) {
  app.remove_page_listener(event, id);
  return nullptr;
}

CommandAnswer emit(const AppHandle& app, const std::string& event, const Json& payload) {
  if (auto sent = app.emit(event, payload); !sent) return failed(sent.error());
  return nullptr;
}

CommandAnswer emit_to(const AppHandle& app, const std::string& event, const Json& payload,
                      const Json& target) {
  const auto label = read_target(target);
  auto sent = label ? app.emit_to(*label, event, payload) : app.emit(event, payload);
  if (!sent) return failed(sent.error());
  return nullptr;
}

using enum Runs;

// unlisten reads its id from "eventId", while the app area's remove_listener reads it from "id".
constexpr CommandEntry commands[] = {
    {"listen", at_once,
     with_arguments<&listen, event_name<"event">, required_u32<"handler">, calling_webview>},
    {"unlisten", at_once, with_arguments<&unlisten, event_name<"event">, required_u32<"eventId">>},
    {"emit", at_once, with_arguments<&emit, event_name<"event">, optional_value<"payload">>},
    {"emit_to", at_once,
     with_arguments<&emit_to, event_name<"event">, optional_value<"payload">,
                    optional_value<"target">>},
};

}  // namespace

Plugin event_area() {
  return build_or_exit(plugin_over_table(area_name, commands));
}

}  // namespace trellis::areas
