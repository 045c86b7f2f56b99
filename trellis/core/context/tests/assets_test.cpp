/*
 * Checks serve_asset on the test context's table: three spellings of the root give one HTML page
 * with the policy header, a script gets its type and no header, unknown paths fail, and a headless
 * app's main window serves the root as well.
 */
#include <gtest/gtest.h>

#include "test_context.hpp"
#include "trellis/config.hpp"
#include "trellis/headless/headless_app.hpp"

namespace trellis {
namespace {

// The policy the test context must configure; the header is expected to carry it unchanged.
constexpr std::string_view csp = "object-src 'none'; base-uri 'self'; frame-ancestors 'self'";

TEST(Assets, PagesCarryTheContentSecurityPolicy) {
  auto context = testing::context_with_main_window();
  for (const char* path : {"/", "/index.html", "index.html"}) {
    auto page = serve_asset(*context.assets, context.config.app.security, path);
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(page->body, "<!doctype html><title>Corvane</title>");
    EXPECT_EQ(page->mime_type, "text/html");
    EXPECT_EQ(page->headers, (std::vector<std::pair<std::string, std::string>>{
                                 {"Content-Security-Policy", std::string(csp)}}));
  }
  auto script = serve_asset(*context.assets, context.config.app.security, "/app.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->mime_type, "text/javascript");
  EXPECT_TRUE(script->headers.empty());
  EXPECT_FALSE(serve_asset(*context.assets, context.config.app.security, "/missing.html"));
  // Look-up is an exact key match, so a near name of a present page still yields nothing.
  EXPECT_FALSE(serve_asset(*context.assets, context.config.app.security, "/index.htm"));
}

TEST(Assets, TheWindowServesTheApplicationsPages) {
  auto app = headless::HeadlessApp::start(AppBuilder(), testing::context_with_main_window());
  ASSERT_TRUE(app);
  auto page = app->runtime().window("main")->fetch_asset("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->mime_type, "text/html");
}

}  // namespace
}  // namespace trellis
