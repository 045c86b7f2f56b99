/*
 * Handles the application's own `save_and_open_ics` command. The table reads two required strings
 * and runs the save at once. A failure's text becomes a failed answer for the page.
 */
#include "corvane_os_lib/app_command_handler.hpp"

#include "corvane_os_lib/calendar_file.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"

namespace corvane_os_lib {
namespace {

trellis::CommandAnswer save_and_open_ics_answer(const trellis::AppHandle& app, std::string content,
                                                std::string filename) {
  auto saved = save_and_open_ics(app, std::move(content), std::move(filename));
  if (!saved) return trellis::failed(std::move(saved.error()));
  // Success carries no value, so the page receives null.
  return nullptr;
}

constexpr trellis::CommandEntry app_commands[] = {
    {save_and_open_ics_command, trellis::Runs::at_once,
     trellis::with_arguments<&save_and_open_ics_answer, trellis::required_string<"content">,
                             trellis::required_string<"filename">>},
};

}  // namespace

bool handle_app_command(trellis::Invocation& invocation) {
  // Application commands belong to no plug-in.
  return trellis::handle_from_table("", app_commands, invocation);
}

}  // namespace corvane_os_lib
