#include "area_commands.hpp"
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/argument_reader.hpp"
#include "trellis/events.hpp"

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

CommandAnswer listen(const Invocation& call, const CommandArgs& args) {
  auto event = read_event_name(args);
  if (!event) return failed(std::move(event.error()));
  auto handler = args.required_u32("handler");
  if (!handler) return failed(std::move(handler.error()));
  return call.webview.app.add_page_listener(std::move(*event), call.webview.label, *handler);
}

CommandAnswer unlisten(const Invocation& call, const CommandArgs& args) {
  auto event = read_event_name(args);
  if (!event) return failed(std::move(event.error()));
  auto id = args.required_u32("eventId");
  if (!id) return failed(std::move(id.error()));
  call.webview.app.remove_page_listener(*event, *id);
  return nullptr;
}

template <bool ToTarget>
CommandAnswer emit(const Invocation& call, const CommandArgs& args) {
  auto event = read_event_name(args);
  if (!event) return failed(std::move(event.error()));
  auto payload = args.optional_value("payload");
  if (!payload) return failed(std::move(payload.error()));
  std::optional<std::string> target;
  if constexpr (ToTarget) {
    auto value = args.optional_value("target");
    if (!value) return failed(std::move(value.error()));
    target = read_target(*value);
  }
  const AppHandle& app = call.webview.app;
  auto sent = target ? app.emit_to(*target, *event, *payload) : app.emit(*event, *payload);
  if (!sent) return failed(sent.error());
  return nullptr;
}

constexpr AreaCommand commands[] = {
    {"listen", &listen},
    {"unlisten", &unlisten},
    {"emit", &emit<false>},
    {"emit_to", &emit<true>},
};

}  // namespace

Plugin event_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::areas
