#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "trellis/invocation.hpp"
#include "trellis/plugin.hpp"

namespace trellis {
// So that a test's failure shows the answer as text.
void PrintTo(const InvokeResponse& response, std::ostream* out);
}  // namespace trellis

namespace trellis::headless {

// One row of a table of calls to a plug-in's commands: the bare command name, the payload as JSON
// text, and the answer the call must get.
struct CommandCase {
  std::string command;
  std::string args;
  InvokeResponse answer;
};

inline InvokeResponse answers(std::string json_text) {
  return InvokeResponse::resolve(std::move(json_text));
}
inline InvokeResponse fails(std::string_view error_text) {
  return InvokeResponse::reject_text(error_text);
}

// "plugin:" + plugin + "|" + command.
std::string command_key(std::string_view plugin, std::string_view command);

// Makes the row's call in a headless application that has the one plug-in, and gives its answer.
InvokeResponse call_alone(Plugin plugin, const CommandCase& row);

void PrintTo(const CommandCase& row, std::ostream* out);

}  // namespace trellis::headless
