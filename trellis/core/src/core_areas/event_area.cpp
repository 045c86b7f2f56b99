/*
 * Implements the framework's event command area: handle dispatches listen, unlisten, emit and
 * emit_to to helpers that read the call's arguments, reject on the first bad one, and act on the
 * application's event registry or emit_event; the answer is sent on the call's reply before handle
 * returns.
 */
#include "../app_state.hpp"
#include "../core_areas.hpp"
#include "area_commands.hpp"
#include "trellis/argument_reader.hpp"
#include "trellis/events.hpp"

namespace trellis::detail {
namespace {

constexpr std::string_view area_name = "event";

// An emit target: a web view's label, or {"kind": ..., "label": ...}; kind "Any" means every one.
std::optional<std::string> read_target(const Json& target) {
  // Only the label is read; an object's kind is ignored, and anything without a string label
  // yields no target.
  if (target.is_string()) return target.get<std::string>();
  if (target.is_object()) {
    auto label = target.find("label");
    if (label != target.end() && label->is_string()) return label->get<std::string>();
  }
  return std::nullopt;
}

InvokeResponse listen(const Invocation& call, const CommandArgs& args) {
  auto event = read_event_name(args);
  if (!event) return rejected(event.error());
  auto handler = args.required_u32("handler");
  if (!handler) return rejected(handler.error());
  // The listener is recorded for the calling web view's label with the page's handler number; the
  // page gets back the id it later passes to unlisten as eventId.
  const auto id = call.webview.app.internals().events.listen(std::move(*event), call.webview.label, *handler);
  return InvokeResponse::resolve(std::to_string(id));
}

InvokeResponse unlisten(const Invocation& call, const CommandArgs& args) {
  auto event = read_event_name(args);
  if (!event) return rejected(event.error());
  auto id = args.required_u32("eventId");
  if (!id) return rejected(id.error());
  call.webview.app.internals().events.unlisten(*event, *id);
  return null_answer();
}

InvokeResponse emit(const Invocation& call, const CommandArgs& args, bool to_target) {
  auto event = read_event_name(args);
  if (!event) return rejected(event.error());
  auto payload = args.optional_value("payload");
  if (!payload) return rejected(payload.error());
  std::optional<std::string> target;
  if (to_target) {
    auto value = args.optional_value("target");
    if (!value) return rejected(value.error());
    // A target that read_target cannot read becomes no target rather than an error.
    target = read_target(*value);
  }
  auto sent = emit_event(call.webview.app, target, *event, *payload);
  if (!sent) return InvokeResponse::reject_text(sent.error().text());
  return null_answer();
}

bool handle(Invocation& call) {
  const CommandArgs args(area_name, call.command, call.payload);
  std::optional<InvokeResponse> answer;
  if (call.command == "listen") {
    answer = listen(call, args);
  } else if (call.command == "unlisten") {
    answer = unlisten(call, args);
  } else if (call.command == "emit") {
    answer = emit(call, args, false);
  } else if (call.command == "emit_to") {
    answer = emit(call, args, true);
  }
  // False lets the caller treat an unknown command of this area as unhandled.
  if (!answer) return false;
  call.reply.respond(std::move(*answer));
  return true;
}

}  // namespace

Plugin event_area() {
  auto area = PluginBuilder(std::string(area_name)).invoke_handler(&handle).build();
  return std::move(*area);
}

}  // namespace trellis::detail
