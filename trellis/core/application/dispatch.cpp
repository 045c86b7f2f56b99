/*
 * Admits and routes calls from pages. admit runs the access check on the call header. dispatch
 * splits the key into plug-in and command and hands the call to that plug-in or to the
 * application's handler. It turns a thrown exception or an unhandled call into a rejection.
 */
#include "trellis/bridge.hpp"

#include <exception>

#include "app_state.hpp"
#include "bridge/access_check.hpp"

namespace trellis {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";

}  // namespace

std::expected<AdmittedCall, std::string> admit(const AppHandle& app, CallHeader header) {
  return detail::check_access(app.internals().context.authority, std::move(header));
}

void dispatch(const AppHandle& app, AdmittedCall call, InvokeBody payload, Responder reply) {
  detail::AppState& state = app.internals();
  auto [request, acl] = std::move(call).release();

  std::string_view key = request.key;
  std::string_view plugin;
  std::string_view command = key;
  // For example, "plugin:dialog|open" gives plugin "dialog" and command "open". A key without the
  // prefix is passed whole as an application command.
  const bool plugin_key = key.starts_with(plugin_prefix);
  if (plugin_key) {
    const auto rest = key.substr(plugin_prefix.size());
    const auto bar = rest.find('|');
    // A prefixed key with no bar, such as "plugin:dialog", is rejected.
    if (bar == std::string_view::npos) {
      reply.respond(InvokeResponse::reject_text("Command " + request.key + " not found"));
      return;
    }
    plugin = rest.substr(0, bar);
    command = rest.substr(bar + 1);
  }

  Invocation invocation{
      std::string(command), std::move(payload),
      WebviewRef{app, std::move(request.window_label), std::move(request.webview_label)},
      std::move(acl), reply};
  // The two not-found cases are worded differently: an empty result reports the full key, while
  // false reports only the command name.
  std::optional<bool> handled;
  try {
    if (plugin_key) {
      handled = state.plugins.handle(plugin, invocation);
    } else {
      handled = state.plugins.handle_app(invocation);
    }
  } catch (const std::exception& error) {
    // The exception's message goes back to the page as the rejection text.
    reply.respond(InvokeResponse::reject_text(error.what()));
    return;
  }
  // A command that ran at once is done with the body; one on a task took it along.
  discard_invoke_body(invocation.payload);
  if (!handled) {
    reply.respond(InvokeResponse::reject_text("Command " + request.key + " not found"));
  } else if (!*handled) {
    reply.respond(InvokeResponse::reject_text("Command " + std::string(command) + " not found"));
  }
}

}  // namespace trellis
