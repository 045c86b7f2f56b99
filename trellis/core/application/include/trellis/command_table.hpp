#pragma once

#include <expected>
#include <span>
#include <string_view>
#include <utility>

#include "trellis/app_handle.hpp"
#include "trellis/command_call.hpp"
#include "trellis/command_task.hpp"
#include "trellis/error.hpp"
#include "trellis/invocation.hpp"
#include "trellis/plugin.hpp"

namespace trellis {

// Where a command of a table runs. `at_once`: on the thread that calls the handler, the page
// answered before the handler returns. `on_a_task`: as a detached task on the application's
// asynchronous runtime; the handler returns at once and the task's one answer travels back.
enum class Runs { at_once, on_a_task };

// One command of a table, of a plug-in, a core area or the application alike: its name, where it
// runs, and what reads its arguments, runs it and makes the answer (with_arguments).
struct CommandEntry {
  std::string_view name;
  Runs runs;
  InvokeResponse (*run)(const CommandCall& call);
};

// A command handler over a table: a name matches only byte for byte, whole. On a match the command
// runs where its entry says and the handler returns true; an exception that leaves the command
// becomes its error answer. `plugin` names the plug-in in the arguments' reader ("" for the
// application's own commands) and must outlive the tasks (a constant).
bool handle_from_table(std::string_view plugin, std::span<const CommandEntry> table,
                       Invocation& invocation);

// The builder of the plug-in `name` whose command handler is handle_from_table over `table`; both
// must outlive the application (constants).
PluginBuilder plugin_over_table(std::string_view name, std::span<const CommandEntry> table);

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
// handler over `table` and that setup step, nothing else. Stops the process on a reserved name.
template <auto Init>
Plugin plugin_with_handle(std::string_view name, std::span<const CommandEntry> table) {
  return build_or_exit(std::move(plugin_over_table(name, table).setup(&store_handle_setup<Init>)));
}

}  // namespace trellis
