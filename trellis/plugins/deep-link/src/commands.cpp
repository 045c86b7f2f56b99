/*
 * Holds the deep-link plug-in's command table; every entry runs on a task and gets its arguments
 * through with_arguments. Three commands first read `protocol` with configured_scheme, so they
 * only ever see a lowered scheme that the settings configure. Each of those calls builds a
 * SchemeRegistration from the managed DeepLinks' desktop id, and a desktop failure becomes a
 * command error carrying the desktop's text.
 */
#include "commands.hpp"

#include <expected>

#include "deep_links.hpp"
#include "scheme_registration.hpp"
#include "trellis/ascii_case.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/plugins/deep_link.hpp"

namespace trellis::plugins::deep_link {
namespace {

// `protocol`, in lower case, when it is one of the plug-in's schemes.
struct configured_scheme {
  static std::expected<std::string, CommandError> read(const CommandCall& call) {
    auto scheme = call.args.required_string("protocol");
    if (!scheme) return std::unexpected(std::move(scheme.error()));
    // The scheme is lowered before the check because the stored schemes are lower case: "ABC" is
    // checked, and reported, as "abc".
    std::string lowered = ascii_lower(*scheme);
    if (!call.webview.app.state<DeepLinks>().is_configured(lowered)) {
      return failed("`" + lowered + "` is not a deep-link scheme of this application");
    }
    return lowered;
  }
};

// A registration is built anew for each call; it holds only the desktop id.
SchemeRegistration registration(const AppHandle& app) {
  return SchemeRegistration(app.state<DeepLinks>().desktop_id());
}

CommandAnswer get_current(const AppHandle& app) {
  auto current = app.state<DeepLinks>().current();
  // The answer is null before any links have arrived; otherwise it is a JSON array of the kept
  // URLs in their order.
  if (!current) return nullptr;
  Json list = Json::array();
  for (const std::string& url : *current) list.push_back(url);
  return list;
}

CommandAnswer is_registered(const AppHandle& app, const std::string& scheme) {
  auto registered = registration(app).is_registered(scheme);
  if (!registered) return failed(std::move(registered.error()));
  return *registered;
}

CommandAnswer register_scheme(const AppHandle& app, const std::string& scheme) {
  if (auto done = registration(app).register_scheme(scheme); !done)
    return failed(std::move(done.error()));
  return nullptr;
}

CommandAnswer unregister_scheme(const AppHandle& app, const std::string& scheme) {
  if (auto done = registration(app).unregister_scheme(scheme); !done)
    return failed(std::move(done.error()));
  return nullptr;
}

using enum Runs;

constexpr CommandEntry commands[] = {
    {"get_current", on_a_task, with_arguments<&get_current>},
    {"is_registered", on_a_task, with_arguments<&is_registered, configured_scheme>},
    {"register", on_a_task, with_arguments<&register_scheme, configured_scheme>},
    {"unregister", on_a_task, with_arguments<&unregister_scheme, configured_scheme>},
};

}  // namespace

std::span<const CommandEntry> command_table() {
  return commands;
}

}  // namespace trellis::plugins::deep_link
