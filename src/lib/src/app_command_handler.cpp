#include "corvane_os_lib/app_command_handler.hpp"

#include "corvane_os_lib/calendar_file.hpp"
#include "trellis/argument_reader.hpp"

namespace corvane_os_lib {
namespace {

trellis::InvokeResponse save_and_open_ics_answer(const trellis::Invocation& invocation) {
  // Application commands belong to no plug-in.
  const trellis::CommandArgs args("", invocation.command, invocation.payload);
  auto content = args.required_string("content");
  if (!content) return trellis::InvokeResponse::reject_text(content.error().text);
  auto filename = args.required_string("filename");
  if (!filename) return trellis::InvokeResponse::reject_text(filename.error().text);
  auto saved = save_and_open_ics(invocation.webview.app, std::move(*content), std::move(*filename));
  if (!saved) return trellis::InvokeResponse::reject_text(saved.error());
  return trellis::InvokeResponse::resolve("null");
}

}  // namespace

bool handle_app_command(trellis::Invocation& invocation) {
  if (invocation.command != save_and_open_ics_command) return false;
  invocation.reply.respond(save_and_open_ics_answer(invocation));
  return true;
}

}  // namespace corvane_os_lib
