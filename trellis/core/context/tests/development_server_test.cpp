// Where a window's local pages come from: the development server in a development build, the
// asset table otherwise.
#include <gtest/gtest.h>

#include "test_context.hpp"
#include "trellis/development_server.hpp"
#include "trellis/headless/headless_app.hpp"

namespace trellis {
namespace {

using headless::HeadlessApp;

// The window policy; a case without dev_csp expects the server to carry this one.
constexpr const char* policy = "object-src 'none'";
constexpr const char* development_policy = "object-src 'none'; script-src 'self' 'unsafe-eval'";

TEST(DevelopmentServer, OnlyADevelopmentBuildWithAServerUsesIt) {
  struct Case {
    const char* name;
    bool development;
    std::optional<std::string> dev_url;
    std::optional<std::string> dev_csp;
    std::optional<DevelopmentServer> server;
  };
  // Each case sets build kind, server and development policy: a server comes back only for a
  // development build with dev_url, with dev_csp when set and csp otherwise.
  const Case cases[] = {
      {"development build", true, "http://localhost:3000/", std::nullopt,
       DevelopmentServer{"http://localhost:3000/", policy}},
      {"its own policy", true, "http://localhost:3000/", development_policy,
       DevelopmentServer{"http://localhost:3000/", development_policy}},
      {"release build", false, "http://localhost:3000/", development_policy, std::nullopt},
      {"no server", true, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ApplicationConfiguration config;
    config.app.security.csp = policy;
    config.app.security.dev_csp = c.dev_csp;
    config.build.dev_url = c.dev_url;
    EXPECT_EQ(development_server(config, c.development), c.server) << c.name;
  }
}

TEST(DevelopmentServer, AddressesStayUnderTheServer) {
  // Leading slashes are dropped before appending, so "//elsewhere.example/x" stays a path under
  // the server instead of naming a new host; percent-encoded dots pass through untouched.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "http://localhost:3000/index.html"},
      {"/", "http://localhost:3000/"},
      {"", "http://localhost:3000/"},
      {"/assets/app.js?v=2", "http://localhost:3000/assets/app.js?v=2"},
      {"//elsewhere.example/x", "http://localhost:3000/elsewhere.example/x"},
      {"/%2e%2e/secret", "http://localhost:3000/%2e%2e/secret"},
  };
  for (const auto& [path, address] : cases) {
    EXPECT_EQ(development_server_address("http://localhost:3000/", path), address) << path;
  }
  // A server URL without a trailing slash gets one added, and one with a path keeps it, so pages
  // land under "/app/".
  EXPECT_EQ(development_server_address("http://localhost:3000", "/index.html"),
            "http://localhost:3000/index.html");
  EXPECT_EQ(development_server_address("http://localhost:3000/app/", "/index.html"),
            "http://localhost:3000/app/index.html");
}

// A window on a local page keeps the asset scheme's address in either build, so its page stays
// local; only a development build hands the runtime the server.
TEST(DevelopmentServer, TheWindowRequestCarriesTheServerInADevelopmentBuildOnly) {
  // The test context's window is pointed at a local page and given a development server, then
  // started headless.
  auto context = testing::context_with_main_window();
  context.config.app.windows.front().url = WindowUrl::app("index.html");
  context.config.build.dev_url = "http://localhost:3000/";
  auto app = HeadlessApp::start(AppBuilder(), std::move(context));
  ASSERT_TRUE(app) << app.error().text();
  const WindowRequest& request = app->runtime().window("main")->request();
  // The window's URL stays on the asset origin in either build; only the request's
  // development_server field differs.
  EXPECT_EQ(request.url, "trellis://localhost/index.html");
  // The expectation follows the build the test runs in, so it holds in both Debug and release
  // builds.
  if (is_development_build()) {
    ASSERT_TRUE(request.development_server);
    EXPECT_EQ(request.development_server->url, "http://localhost:3000/");
  } else {
    EXPECT_FALSE(request.development_server);
  }
}

}  // namespace
}  // namespace trellis
