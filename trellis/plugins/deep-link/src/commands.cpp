#include "commands.hpp"

#include <expected>

#include "deep_links.hpp"
#include "scheme_registration.hpp"
#include "trellis/ascii_case.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/plugins/deep_link.hpp"

namespace trellis::plugins::deep_link {
namespace {

// The `protocol` argument, in lower case, when it is one of the plug-in's schemes.
std::expected<std::string, CommandError> configured_scheme(const AppHandle& app,
                                                           const CommandArgs& args) {
  auto scheme = args.required_string("protocol");
  if (!scheme) return failed(std::move(scheme.error()));
  std::string lowered = ascii_lower(*scheme);
  if (!app.state<DeepLinks>().is_configured(lowered)) {
    return failed("`" + lowered + "` is not a deep-link scheme of this application");
  }
  return lowered;
}

SchemeRegistration registration(const AppHandle& app) {
  return SchemeRegistration(app.state<DeepLinks>().desktop_id());
}

CommandAnswer get_current(const AppHandle& app) {
  auto current = app.state<DeepLinks>().current();
  if (!current) return nullptr;
  Json list = Json::array();
  for (const std::string& url : *current) list.push_back(url);
  return list;
}

CommandAnswer is_registered(const AppHandle& app, const CommandArgs& args) {
  auto scheme = configured_scheme(app, args);
  if (!scheme) return std::unexpected(std::move(scheme.error()));
  auto registered = registration(app).is_registered(*scheme);
  if (!registered) return failed(std::move(registered.error()));
  return *registered;
}

CommandAnswer register_scheme(const AppHandle& app, const CommandArgs& args) {
  auto scheme = configured_scheme(app, args);
  if (!scheme) return std::unexpected(std::move(scheme.error()));
  if (auto done = registration(app).register_scheme(*scheme); !done)
    return failed(std::move(done.error()));
  return nullptr;
}

CommandAnswer unregister_scheme(const AppHandle& app, const CommandArgs& args) {
  auto scheme = configured_scheme(app, args);
  if (!scheme) return std::unexpected(std::move(scheme.error()));
  if (auto done = registration(app).unregister_scheme(*scheme); !done)
    return failed(std::move(done.error()));
  return nullptr;
}

constexpr CommandEntry command_table[] = {
    {"get_current", command_body<&without_arguments<&get_current>>},
    {"is_registered", command_body<&is_registered>},
    {"register", command_body<&register_scheme>},
    {"unregister", command_body<&unregister_scheme>},
};

}  // namespace

bool handle(Invocation& invocation) {
  return handle_from_table(plugin_name, command_table, invocation);
}

}  // namespace trellis::plugins::deep_link
