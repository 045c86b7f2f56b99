/*
 * Checks that the published plugins, built with their default set-up (and the opener told to open
 * JS links on click), register under their expected names, and that a settings entry in the
 * configuration is accepted by deep-link and refused by each of the others with a fixed error
 * text.
 */
#include <gtest/gtest.h>

#include "trellis/headless/headless_app.hpp"
#include "trellis/plugins/deep_link.hpp"
#include "trellis/plugins/haptics/haptics.hpp"
#include "trellis/plugins/notification/notification.hpp"
#include "trellis/plugins/opener/opener.hpp"
#include "trellis/plugins/sql/sql.hpp"

namespace trellis {
namespace {

// The order here is the order the names test expects, so adding or moving a plugin changes both.
std::vector<Plugin> published() {
  return {plugins::sql::Builder().build(), plugins::notification::init(), plugins::haptics::init(),
          plugins::deep_link::init(),
          plugins::opener::Builder().open_js_links_on_click(true).build()};
}

TEST(PublishedPlugins, RegisterUnderTheirNames) {
  std::vector<std::string> names;
  for (const Plugin& plugin : published()) names.push_back(plugin.name());
  EXPECT_EQ(names,
            (std::vector<std::string>{"sql", "notification", "haptics", "deep-link", "opener"}));
}

// Only deep-link reads a settings entry; an entry for any other one fails its set-up.
TEST(PublishedPlugins, OnlyDeepLinkTakesSettings) {
  for (const Plugin& plugin : published()) {
    ApplicationContext context;
    // Every plugin gets the same deep-link-shaped entry under its own name, each in a fresh
    // context, so one plugin's failure cannot affect the next.
    context.config.plugins[plugin.name()] = Json::parse(R"({"desktop":{"schemes":["corvane"]}})");
    auto app = headless::HeadlessApp::build(AppBuilder().plugin(plugin), std::move(context));
    // The streamed name tells which plugin broke the expectation.
    EXPECT_EQ(app.has_value(), plugin.name() == "deep-link") << plugin.name();
    if (!app) {
      EXPECT_EQ(app.error().text(),
                "failed to initialize plugin `" + plugin.name() +
                    "`: invalid settings: invalid type: map, expected no settings (null)");
    }
  }
}

}  // namespace
}  // namespace trellis
