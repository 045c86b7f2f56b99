/*
 * Picks the server a development build's local pages come from and builds addresses under it;
 * development_server yields nothing in a release build or without dev_url, and prefers dev_csp
 * over csp.
 */
#include "trellis/development_server.hpp"

#include "trellis/config.hpp"

namespace trellis {

bool is_development_build() {
  return TRELLIS_DEVELOPMENT_BUILD;
}

std::optional<DevelopmentServer> development_server(const ApplicationConfiguration& config,
                                                    bool development) {
  if (!development || !config.build.dev_url) return std::nullopt;
  const SecuritySettings& security = config.app.security;
  return DevelopmentServer{*config.build.dev_url,
                           security.dev_csp ? security.dev_csp : security.csp};
}

std::string development_server_address(std::string_view server_url,
                                       std::string_view path_and_query) {
  // Without its leading slashes the path cannot start an authority ("//elsewhere/") of its own.
  while (path_and_query.starts_with('/')) path_and_query.remove_prefix(1);
  std::string address(server_url);
  if (!address.ends_with('/')) address.push_back('/');
  address.append(path_and_query);
  return address;
}

}  // namespace trellis
