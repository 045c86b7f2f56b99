/*
 * Runs a core area's commands from a table of name and function pairs. handle_area_call looks the
 * command up, wraps the payload in CommandArgs and replies with the function's answer; area_plugin
 * installs that as the area's invoke handler. The remaining helpers read a validated event name
 * and word argument errors the same way the argument reader does.
 */
#include "area_commands.hpp"

#include <algorithm>

#include "trellis/command_task.hpp"
#include "trellis/events.hpp"

namespace trellis::areas {

bool handle_area_call(std::string_view area, std::span<const AreaCommand> table, Invocation& call) {
  auto entry = std::ranges::find(table, std::string_view(call.command), &AreaCommand::name);
  // Answering false tells the caller this area has no such command.
  if (entry == table.end()) return false;
  const CommandArgs args(area, call.command, call.payload);
  call.reply.respond(
      detail::guarded_answer([&] { return detail::answer_of(entry->run(call, args)); }));
  return true;
}

Plugin area_plugin(std::string_view area, std::span<const AreaCommand> table) {
  // The lambda copies a string_view and a span, so the area name and the table they point to must
  // outlive the plug-in.
  return build_or_exit(
      std::move(PluginBuilder(std::string(area)).invoke_handler([area, table](Invocation& call) {
        return handle_area_call(area, table, call);
      })));
}

std::expected<std::string, InvalidArgs> read_event_name(const CommandArgs& args) {
  auto event = args.required_string("event");
  if (!event) return event;
  // The presence and type check comes first, so a missing or non-string event fails with the
  // reader's own text before the name rule is applied.
  if (!is_valid_event_name(*event)) {
    return std::unexpected(invalid_args(args, "event", invalid_event_name_text));
  }
  return event;
}

// For key "rid" and command "size" this gives "invalid args `rid` for command `size`: " followed
// by the message.
InvalidArgs invalid_args(const CommandArgs& args, std::string_view key, std::string_view message) {
  return {"invalid args `" + std::string(key) + "` for command `" + std::string(args.command()) +
          "`: " + std::string(message)};
}

InvalidArgs unknown_variant(const CommandArgs& args, std::string_view key, std::string_view found,
                            std::string_view expected) {
  return invalid_args(
      args, key, "unknown variant `" + std::string(found) + "`, expected " + std::string(expected));
}

}  // namespace trellis::areas
