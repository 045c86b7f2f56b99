/*
 * Tests the Window handle on the headless runtime. Operations called on the main thread are logged
 * at once, while those from another thread wait for runtime().pump() and keep their order. A
 * closed window's handle fails, and the page's set_theme and theme commands go through the window
 * area. The fixture starts an app with a main window, and window_log() keeps only the runtime log
 * lines for that window, with their "main: " prefix removed.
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
  void SetUp() override {
    auto started = HeadlessApp::start(AppBuilder(), testing::context_with_main_window());
    ASSERT_TRUE(started) << started.error().text();
    app.emplace(std::move(*started));
  }
  std::vector<std::string> window_log() {
    std::vector<std::string> entries;
    for (const auto& entry : app->runtime().log()) {
      // substr(6) drops exactly the six characters of "main: ".
      if (entry.starts_with("main: ")) entries.push_back(entry.substr(6));
    }
    return entries;
  }
  std::optional<HeadlessApp> app;
};

TEST_F(WindowTest, OperationsOnTheMainThreadAreCarriedOutAtOnce) {
  auto window = app->handle().get_window("main");
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->unminimize());
  EXPECT_TRUE(window->show());
  EXPECT_TRUE(window->set_focus());
  EXPECT_TRUE(window->eval("location.hash = '#/settings'"));
  EXPECT_TRUE(window->reload());
  EXPECT_EQ(window_log(), (std::vector<std::string>{"unminimize", "show", "set_focus",
                                                    "eval location.hash = '#/settings'", "reload"}));
}

TEST_F(WindowTest, OperationsFromAnotherThreadAreQueuedInTheOrderIssued) {
  auto window = app->handle().get_window("main");
  ASSERT_TRUE(window);
  // The thread is joined before the log is read, so all three operations have been issued and each
  // has returned success, though none has run yet.
  std::thread([&] {
    EXPECT_TRUE(window->unminimize());
    EXPECT_TRUE(window->show());
    EXPECT_TRUE(window->set_focus());
  }).join();
  // Nothing is logged before pump, because the operations wait for the loop.
  EXPECT_TRUE(window_log().empty());
  app->runtime().pump();
  EXPECT_EQ(window_log(), (std::vector<std::string>{"unminimize", "show", "set_focus"}));
}

TEST_F(WindowTest, AClosedWindowIsGone) {
  auto window = app->handle().get_window("main");
  ASSERT_TRUE(window);
  // Closes through the runtime's own window, not through the handle. The earlier handle remains an
  // object, but its operations now fail with the closed-window error.
  app->runtime().window("main")->close();
  EXPECT_FALSE(app->handle().get_window("main"));
  auto shown = window->show();
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error().text(), "window `main` is closed");
}

// One set_theme call: its arguments, the expected answer, and the theme the theme command must
// report afterwards.
struct ThemeCase {
  Json args;
  InvokeResponse answer;
  Theme theme_after;
};

TEST_F(WindowTest, ThePageSetsAndReadsTheTheme) {
  // The desktop is light, so clearing the theme with null makes theme report light.
  app->runtime().desktop_theme = Theme::light;
  const ThemeCase cases[] = {
      {{{"value", "light"}}, InvokeResponse::resolve("null"), Theme::light},
      {{{"value", "dark"}}, InvokeResponse::resolve("null"), Theme::dark},
      // Cleared: the desktop's theme.
      {{{"value", nullptr}}, InvokeResponse::resolve("null"), Theme::light},
      {{{"value", "dark"}, {"label", "main"}}, InvokeResponse::resolve("null"), Theme::dark},
      {{{"value", "blue"}},
       InvokeResponse::reject_text("invalid args `value` for command `set_theme`: unknown variant `blue`, expected "
                                   "`light` or `dark`"),
       Theme::dark},
      {{{"value", 1}},
       InvokeResponse::reject_text("invalid args `value` for command `set_theme`: invalid type: integer `1`, "
                                   "expected a string"),
       Theme::dark},
      {{{"value", "light"}, {"label", "nope"}}, InvokeResponse::reject_text("window not found: nope"), Theme::dark},
  };
  for (const ThemeCase& c : cases) {
    // Calls without a label, like the one labelled main, act on the main window and show up in its
    // log.
    EXPECT_EQ(app->call({"plugin:window|set_theme", c.args}), c.answer) << c.args;
    const std::string name = c.theme_after == Theme::dark ? R"("dark")" : R"("light")";
    EXPECT_EQ(app->call({"plugin:window|theme"}), InvokeResponse::resolve(name)) << c.args;
  }
  // Only the four accepted calls reach the window, the cleared one as "set_theme none". Rejected
  // values and an unknown label leave the dark theme in place.
  EXPECT_EQ(window_log(), (std::vector<std::string>{"set_theme light", "set_theme dark", "set_theme none",
                                                    "set_theme dark"}));
}

TEST_F(WindowTest, AreaCommandsOutsideTheTableAreNotFound) {
  // close is not in the window area's command table, and an unknown area is reported with the full
  // command key.
  EXPECT_EQ(app->call({"plugin:window|close"}), InvokeResponse::reject_text("Command close not found"));
  EXPECT_EQ(app->call({"plugin:nowhere|close"}), InvokeResponse::reject_text("Command plugin:nowhere|close not found"));
}

}  // namespace
}  // namespace trellis
