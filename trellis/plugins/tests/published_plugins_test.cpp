#include <gtest/gtest.h>

#include "trellis/headless/headless_app.hpp"
#include "trellis/plugins/deep_link.hpp"
#include "trellis/plugins/haptics.hpp"
#include "trellis/plugins/notification.hpp"
#include "trellis/plugins/opener.hpp"
#include "trellis/plugins/sql.hpp"

namespace trellis {
namespace {

std::vector<Plugin> published() {
  return {plugins::sql::Builder().build(), plugins::notification::init(), plugins::haptics::init(),
          plugins::deep_link::init(), plugins::opener::Builder().open_js_links_on_click(true).build()};
}

TEST(PublishedPlugins, RegisterUnderTheirNames) {
  std::vector<std::string> names;
  for (const Plugin& plugin : published()) names.push_back(plugin.name());
  EXPECT_EQ(names, (std::vector<std::string>{"sql", "notification", "haptics", "deep-link", "opener"}));
}

// Only deep-link reads a settings entry; an entry for any other one fails its set-up.
TEST(PublishedPlugins, OnlyDeepLinkTakesSettings) {
  for (const Plugin& plugin : published()) {
    ApplicationContext context;
    context.config.plugins[plugin.name()] = Json::parse(R"({"desktop":{"schemes":["corvane"]}})");
    auto app = headless::HeadlessApp::build(AppBuilder().plugin(plugin), std::move(context));
    EXPECT_EQ(app.has_value(), plugin.name() == "deep-link") << plugin.name();
    if (!app) {
      EXPECT_EQ(app.error().text(), "failed to initialize plugin `" + plugin.name() +
                                        "`: invalid settings: invalid type: map, expected no settings (null)");
    }
  }
}

// Commands of the tables answer with a clear refusal until they are built; other names are not theirs.
TEST(PublishedPlugins, AnswerEveryCommandOfTheirTables) {
  AppBuilder builder;
  for (Plugin& plugin : published()) builder.plugin(std::move(plugin));
  auto app = headless::HeadlessApp::build(std::move(builder));
  ASSERT_TRUE(app) << app.error().text();
  const std::pair<const char*, const char*> cases[] = {
      {"plugin:sql|load", R"("sql.load is not available yet")"},
      {"plugin:sql|execute", R"("sql.execute is not available yet")"},
      {"plugin:notification|is_permission_granted", R"("notification.is_permission_granted is not available yet")"},
      {"plugin:haptics|vibrate", R"("haptics.vibrate is not available yet")"},
      {"plugin:deep-link|get_current", R"("deep-link.get_current is not available yet")"},
      {"plugin:opener|open_url", R"("opener.open_url is not available yet")"},
      {"plugin:opener|open", R"("Command open not found")"},
      {"plugin:sql|loa", R"("Command loa not found")"},
  };
  for (const auto& [key, answer] : cases) {
    EXPECT_EQ(app->call({key}), InvokeResponse::reject(answer)) << key;
  }
}

}  // namespace
}  // namespace trellis
