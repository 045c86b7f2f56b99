/*
 * Tests how a Window handle carries out its operations on a headless application with one window
 * labelled main. Operations run at once on the main thread, are queued from another thread until
 * the runtime is pumped, and are refused once the window is closed. The tests also drive the
 * window area's theme commands and check that every area needs a command's exact name. Each test
 * starts its own app in SetUp, and window_log reads the operations that the backend recorded for
 * main.
 */
#include <gtest/gtest.h>

#include <thread>

#include "test_context.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/window.hpp"

namespace trellis {
namespace {

using headless::HeadlessApp;

class WindowTest : public ::testing::Test {
 protected:
  // A fatal assertion here ends SetUp and gtest skips the test body, so no test body runs with an
  // empty app.
  void SetUp() override {
    auto started =
        HeadlessApp::start(testing::builder_with_areas(), testing::context_with_main_window());
    ASSERT_TRUE(started) << started.error().text();
    // The app is kept in an optional so it can be built here, after the fixture exists, from a
    // start result that may have failed.
    app.emplace(std::move(*started));
  }
  // Keeps only the entries of the window labelled main and strips the six-byte "main: " prefix, so
  // "main: show" becomes "show".
  std::vector<std::string> window_log() {
    std::vector<std::string> entries;
    for (const auto& entry : app->runtime().log()) {
      if (entry.starts_with("main: ")) entries.push_back(entry.substr(6));
    }
    return entries;
  }
  std::optional<HeadlessApp> app;
};

// The test body runs on the main thread, so each call is done before it returns and the log
// follows call order.
TEST_F(WindowTest, OperationsOnTheMainThreadAreCarriedOutAtOnce) {
  auto window = app->handle().get_window("main");
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->unminimize());
  EXPECT_TRUE(window->show());
  EXPECT_TRUE(window->set_focus());
  EXPECT_TRUE(window->eval("location.hash = '#/settings'"));
  EXPECT_TRUE(window->reload());
  EXPECT_EQ(window_log(),
            (std::vector<std::string>{"unminimize", "show", "set_focus",
                                      "eval location.hash = '#/settings'", "reload"}));
}

TEST_F(WindowTest, OperationsFromAnotherThreadAreQueuedInTheOrderIssued) {
  auto window = app->handle().get_window("main");
  ASSERT_TRUE(window);
  std::thread([&] {
    EXPECT_TRUE(window->unminimize());
    EXPECT_TRUE(window->show());
    EXPECT_TRUE(window->set_focus());
  }).join();
  // The calls made off the main thread only posted their operations, yet each returned success;
  // nothing has run yet.
  EXPECT_TRUE(window_log().empty());
  // pump runs the posted operations here, on the main thread, in the order they were posted.
  app->runtime().pump();
  EXPECT_EQ(window_log(), (std::vector<std::string>{"unminimize", "show", "set_focus"}));
}

TEST_F(WindowTest, AClosedWindowIsGone) {
  auto window = app->handle().get_window("main");
  ASSERT_TRUE(window);
  // The window is closed through the runtime, not the handle; the handle taken before stays
  // usable, but its operations now fail.
  app->runtime().window("main")->close();
  EXPECT_FALSE(app->handle().get_window("main"));
  auto shown = window->show();
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error().text(), "window `main` is closed");
}

struct ThemeCase {
  Json args;
  InvokeResponse answer;
  Theme theme_after;
};

TEST_F(WindowTest, ThePageSetsAndReadsTheTheme) {
  // The desktop theme is light, so clearing the theme with a null value can be told from setting
  // dark: after the clear, theme reads light.
  app->runtime().desktop_theme = Theme::light;
  const ThemeCase cases[] = {
      {{{"value", "light"}}, InvokeResponse::resolve("null"), Theme::light},
      {{{"value", "dark"}}, InvokeResponse::resolve("null"), Theme::dark},
      // Cleared: the desktop's theme.
      {{{"value", nullptr}}, InvokeResponse::resolve("null"), Theme::light},
      {{{"value", "dark"}, {"label", "main"}}, InvokeResponse::resolve("null"), Theme::dark},
      {{{"value", "blue"}},
       InvokeResponse::reject_text(
           "invalid args `value` for command `set_theme`: unknown variant `blue`, expected "
           "`light` or `dark`"),
       Theme::dark},
      {{{"value", 1}},
       InvokeResponse::reject_text(
           "invalid args `value` for command `set_theme`: invalid type: integer `1`, "
           "expected a string"),
       Theme::dark},
      {{{"value", "light"}, {"label", "nope"}},
       InvokeResponse::reject_text("window not found: nope"),
       Theme::dark},
  };
  // Each case sets, then reads back; a rejected call leaves the last accepted theme, dark. Only
  // accepted calls reach the window log, and a cleared value is logged as "none".
  for (const ThemeCase& c : cases) {
    EXPECT_EQ(app->call({"plugin:window|set_theme", c.args}), c.answer) << c.args;
    // The theme command answers a JSON string, hence the quotes in the expected answer.
    const std::string name = c.theme_after == Theme::dark ? R"("dark")" : R"("light")";
    EXPECT_EQ(app->call({"plugin:window|theme"}), InvokeResponse::resolve(name)) << c.args;
  }
  EXPECT_EQ(window_log(), (std::vector<std::string>{"set_theme light", "set_theme dark",
                                                    "set_theme none", "set_theme dark"}));
}

// Every area looks a command up in its table, whole and byte for byte: names a letter, a case or a
// byte away from one of its own are not found.
TEST_F(WindowTest, AreaCommandsOutsideTheTableAreNotFound) {
  // Each pair is a key and its rejection text. A known area names only the part after the bar,
  // kept byte for byte, trailing space and newline included. An unknown area names the whole key.
  const std::pair<const char*, const char*> cases[] = {
      {"plugin:window|close", "Command close not found"},
      {"plugin:window|Theme", "Command Theme not found"},
      {"plugin:event|listen ", "Command listen  not found"},
      {"plugin:event|emitTo", "Command emitTo not found"},
      {"plugin:menu|new_", "Command new_ not found"},
      {"plugin:menu|set_tex", "Command set_tex not found"},
      {"plugin:menu|", "Command  not found"},
      {"plugin:app|versio", "Command versio not found"},
      {"plugin:path|Join", "Command Join not found"},
      {"plugin:image|size\n", "Command size\n not found"},
      {"plugin:resources|closed", "Command closed not found"},
      {"plugin:tray|New", "Command New not found"},
      {"plugin:webview|get_all_windows", "Command get_all_windows not found"},
      {"plugin:nowhere|close", "Command plugin:nowhere|close not found"},
  };
  for (const auto& [key, message] : cases) {
    EXPECT_EQ(app->call({key}), InvokeResponse::reject_text(message)) << key;
  }
}

}  // namespace
}  // namespace trellis
