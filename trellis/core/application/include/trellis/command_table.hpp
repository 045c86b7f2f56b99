#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "trellis/app_handle.hpp"
#include "trellis/argument_reader.hpp"
#include "trellis/command_task.hpp"
#include "trellis/error.hpp"
#include "trellis/invocation.hpp"
#include "trellis/plugin.hpp"

namespace trellis {

// One command of a plug-in's table: its name and the task body that reads its arguments, runs it
// and makes the answer.
struct CommandEntry {
  std::string_view name;
  InvokeResponse (*run)(const AppHandle& app, const CommandArgs& args);
};

// Adapts a command body returning std::expected<Answer, Failure> to a table entry's `run`.
template <auto Body>
InvokeResponse command_body(const AppHandle& app, const CommandArgs& args) {
  return detail::answer_of(Body(app, args));
}

// Adapts a command that takes no arguments: the payload is never looked at.
template <auto Command>
auto without_arguments(const AppHandle& app, const CommandArgs&) {
  return Command(app);
}

// A command handler over a table: a name matches only byte for byte, whole; on a match the
// invocation moves into a detached command task and the handler returns true at once.
bool handle_from_table(std::string_view plugin, std::span<const CommandEntry> table,
                       Invocation& invocation);

// The setup step of a plug-in whose handle `init` builds: stores the handle in managed state unless
// one of its type is there already (then the stored one stays). `init` is
// (const AppHandle&, PluginApi) -> std::expected<Handle, E> with E providing to_error().
template <auto Init>
std::expected<void, Error> store_handle_setup(const AppHandle& app, PluginApi api) {
  auto handle = Init(app, std::move(api));
  if (!handle) return std::unexpected(handle.error().to_error());
  app.manage(std::move(*handle));
  return {};
}

// The plug-in of a package whose handle `Init` builds and stores at set-up: its name, its command
// handler and that setup step, nothing else. Stops the process on a reserved name.
template <auto Handler, auto Init>
Plugin plugin_with_handle(std::string_view name) {
  return build_or_exit(std::move(
      PluginBuilder(std::string(name)).invoke_handler(Handler).setup(&store_handle_setup<Init>)));
}

}  // namespace trellis
