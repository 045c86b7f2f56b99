#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "trellis/argument_reader.hpp"
#include "trellis/command_error.hpp"
#include "trellis/invocation.hpp"
#include "trellis/json.hpp"
#include "trellis/plugin.hpp"

namespace trellis::areas {

// One command of a core area, answered at once on the calling thread.
struct AreaCommand {
  std::string_view name;
  CommandAnswer (*run)(const Invocation& call, const CommandArgs& args);
};

// The handler of a core area over its table: answers a command of the table, leaves others alone.
bool handle_area_call(std::string_view area, std::span<const AreaCommand> table, Invocation& call);
// The area's plug-in over its table.
Plugin area_plugin(std::string_view area, std::span<const AreaCommand> table);

// `event`, a valid event name.
std::expected<std::string, InvalidArgs> read_event_name(const CommandArgs& args);
// "invalid args `KEY` for command `CMD`: " + message, as the reader words its own failures.
InvalidArgs invalid_args(const CommandArgs& args, std::string_view key, std::string_view message);
// An argument that must hold one of the names; the error lists them.
InvalidArgs unknown_variant(const CommandArgs& args, std::string_view key, std::string_view found,
                            std::string_view expected);

}  // namespace trellis::areas
