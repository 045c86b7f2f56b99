#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trellis {

struct ApplicationConfiguration;

// Whether this is a development build (the Debug configuration). A development build offers the
// web inspector and serves the application's local pages from the development server of its
// build settings; a release build does neither and never contacts that server.
bool is_development_build();

// Where a development build's local pages come from. The asset scheme forwards its requests
// there, so the pages keep the asset scheme's origin and stay the application's local pages.
struct DevelopmentServer {
  std::string url;                 // the server's address of the local pages' root
  std::optional<std::string> csp;  // the content-security policy the pages it serves are given
  friend bool operator==(const DevelopmentServer&, const DevelopmentServer&) = default;
};

// The development server that a build of `development` kind serves local pages from: the one the
// build settings name, in a development build only; the development policy, else the window's one.
std::optional<DevelopmentServer> development_server(const ApplicationConfiguration& config,
                                                    bool development);

// The server's address of a local page's path and query ("/app.js?v=2"). Whatever the path holds,
// the address stays under the server's URL.
std::string development_server_address(std::string_view server_url,
                                       std::string_view path_and_query);

}  // namespace trellis
