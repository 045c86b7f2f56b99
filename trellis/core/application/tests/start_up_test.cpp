/*
 * Tests how an application starts on the headless runtime: plug-in set-up order and failures, the
 * ready step that creates the configured windows before the app's own setup step, and the default
 * menu and its replacement. Some tests call the ready step themselves on a built app, while others
 * use start, which has run it by the time it returns. The death tests call run in a child process,
 * which ends with the loop's exit code or with status 101 and a report.
 */
#include <gtest/gtest.h>

#include "test_context.hpp"
#include "trellis/app.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/window.hpp"

namespace trellis {
namespace {

using headless::HeadlessApp;
using headless::HeadlessRuntime;

// A plug-in whose setup step notes its name in the runtime's log, and fails when asked to.
Plugin noting(const std::string& name, bool fails = false) {
  // The runtime behind the handle is taken to be the headless one, so the step can write to its
  // log; the log then shows the set-up order beside the menu lines.
  return std::move(
      *PluginBuilder(name)
           .setup([name, fails](const AppHandle& app, PluginApi) -> std::expected<void, Error> {
             static_cast<HeadlessRuntime&>(app.runtime()).append_log("setup " + name);
             if (fails) return std::unexpected(Error("no database"));
             return {};
           })
           .build());
}

TEST(StartUp, DefaultMenuFirstThenPluginsInRegistrationOrder) {
  AppBuilder builder;
  for (const char* name : {"sql", "notification", "audio-session", "opener"})
    builder.plugin(noting(name));
  auto app = HeadlessApp::build(std::move(builder), testing::context_with_main_window());
  ASSERT_TRUE(app) << app.error().text();
  // The default menu bar is set before any plug-in's step; its log line lists its three top-level
  // entries.
  EXPECT_EQ(
      app->runtime().log(),
      (std::vector<std::string>{"menu: Corvane|Edit|Window", "setup sql", "setup notification",
                                "setup audio-session", "setup opener"}));
}

TEST(StartUp, AFailingSetupStepStopsTheOnesAfterItAndNamesThePlugin) {
  AppBuilder builder;
  builder.plugin(noting("sql")).plugin(noting("notification", true)).plugin(noting("opener"));
  auto app = HeadlessApp::build(std::move(builder), testing::context_with_main_window());
  ASSERT_FALSE(app);
  EXPECT_EQ(app.error().text(), "failed to initialize plugin `notification`: no database");
  // Text and debug form both wrap the step's own error with the plug-in's name.
  EXPECT_EQ(app.error().debug(), R"(PluginInitialization("notification", "no database"))");
}

TEST(StartUp, RegisteringANameAgainReplacesTheEarlierPlugin) {
  AppBuilder builder;
  builder.plugin(noting("sql")).plugin(noting("opener")).plugin(noting("sql"));
  std::vector<std::string> names;
  for (const Plugin& plugin : builder.plugins()) names.push_back(plugin.name());
  // The second `sql` removes the first and goes to the end, after opener.
  EXPECT_EQ(names, (std::vector<std::string>{"opener", "sql"}));
}

TEST(StartUp, ReadyCreatesTheWindowsThenRunsTheSetupStep) {
  bool saw_main = false;
  AppBuilder builder;
  builder.setup([&](const AppHandle& app) -> std::expected<void, Error> {
    // The main window already exists when the app's setup step runs.
    saw_main = app.get_window("main").has_value();
    return {};
  });
  auto app = HeadlessApp::start(std::move(builder), testing::context_with_main_window());
  ASSERT_TRUE(app) << app.error().text();
  EXPECT_TRUE(saw_main);
  auto window = app->runtime().window("main");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->request().url, "https://app.corvane.example/");
  EXPECT_EQ(window->theme(), Theme::dark);
  // The bridge's page script comes first in every frame of the window.
  ASSERT_FALSE(window->request().page_scripts.empty());
  EXPECT_NE(window->request().page_scripts.front().find("window.__TRELLIS__"), std::string::npos);
}

TEST(StartUp, AWindowWithoutTheCreateFlagIsNotMade) {
  auto context = testing::context_with_main_window();
  context.config.app.windows.front().create = false;
  auto app = HeadlessApp::start(AppBuilder(), std::move(context));
  ASSERT_TRUE(app);
  EXPECT_FALSE(app->handle().get_window("main"));
}

TEST(StartUp, ALocalStartPageIsServedFromTheAssetScheme) {
  auto context = testing::context_with_main_window();
  context.config.app.windows.front().url = WindowUrl::app("/index.html");
  auto app = HeadlessApp::start(AppBuilder(), std::move(context));
  ASSERT_TRUE(app);
  // An app-relative URL becomes the asset scheme on localhost, with its path kept.
  EXPECT_EQ(app->runtime().window("main")->request().url, "trellis://localhost/index.html");
}

TEST(StartUp, SetupStepAndWindowFailuresCarryTheirTexts) {
  {
    AppBuilder builder;
    builder.setup([](const AppHandle&) -> std::expected<void, Error> {
      return std::unexpected(Error("no menu"));
    });
    auto app = HeadlessApp::build(std::move(builder), testing::context_with_main_window());
    ASSERT_TRUE(app);
    auto ready = app->app().ready();
    ASSERT_FALSE(ready);
    EXPECT_EQ(ready.error().text(), "error encountered during setup hook: no menu");
  }
  {
    bool setup_ran = false;
    AppBuilder builder;
    builder.setup([&](const AppHandle&) -> std::expected<void, Error> {
      setup_ran = true;
      return {};
    });
    auto app = HeadlessApp::build(std::move(builder), testing::context_with_main_window());
    ASSERT_TRUE(app);
    // The headless runtime fails the next window it is asked to create, with this text.
    app->runtime().fail_next_window = "no display";
    auto ready = app->app().ready();
    ASSERT_FALSE(ready);
    EXPECT_EQ(ready.error().text(), "failed to create window `main`: no display");
    // Window creation comes before the setup step, so a failed window keeps the step from running.
    EXPECT_FALSE(setup_ran);
  }
}

// The run operation on the headless runtime, in a child process: the process ends from within the
// loop, with the loop's exit code or with a start-up failure's report and status 101.
RuntimeFactory headless_factory() {
  // Ignores the configuration and always gives a fresh headless runtime.
  return [](const ApplicationConfiguration&) -> std::expected<std::unique_ptr<Runtime>, Error> {
    return std::make_unique<HeadlessRuntime>();
  };
}

TEST(StartUpDeathTest, TheLoopEndsTheProcessWithItsExitCode) {
  EXPECT_EXIT(
      {
        AppBuilder builder;
        builder.setup([](const AppHandle& app) -> std::expected<void, Error> {
          // Quitting from the setup step ends the loop, and with it the process, with code 7.
          app.runtime().quit(7);
          return {};
        });
        (void)std::move(builder).run(headless_factory(), testing::context_with_main_window());
        std::exit(99);  // not reached: run does not return once the loop runs
      },
      ::testing::ExitedWithCode(7), "");
}

TEST(StartUpDeathTest, AFailingSetupStepStopsTheProcess) {
  EXPECT_EXIT(
      {
        AppBuilder builder;
        builder.setup([](const AppHandle&) -> std::expected<void, Error> {
          return std::unexpected(Error("no menu"));
        });
        (void)std::move(builder).run(headless_factory(), testing::context_with_main_window());
      },
      ::testing::ExitedWithCode(101),
      "^Failed to setup app: error encountered during setup hook: no menu\n$");
}

TEST(StartUpDeathTest, AReservedPluginNameStopsTheProcess) {
  for (const char* name : {"core", "trellis"}) {
    // Both reserved names stop the child with the same one-line report, differing only in the
    // name.
    EXPECT_EXIT((void)build_or_exit(PluginBuilder(name)), ::testing::ExitedWithCode(101),
                std::string("^valid plugin: ReservedPluginName\\(\"") + name + "\"\\)\n$");
  }
}

TEST(StartUp, ARuntimeThatCannotStartFailsTheRun) {
  // A factory that fails makes run return its error instead of ending the process, and the error's
  // debug form comes through unchanged.
  const Error failure = AppBuilder().run(
      [](const ApplicationConfiguration&) -> std::expected<std::unique_ptr<Runtime>, Error> {
        return std::unexpected(Error("cannot open the display ``", R"(DisplayUnavailable(""))"));
      },
      testing::context_with_main_window());
  EXPECT_EQ(failure.debug(), R"(DisplayUnavailable(""))");
}

TEST(Menu, TheDefaultBarHasTheApplicationSubmenuEditAndWindow) {
  PackageInformation package;
  package.name = "Corvane";
  const Menu menu = default_menu(package);
  // The bar holds the application submenu, Edit and Window; the first holds only a quit item named
  // after the package.
  ASSERT_EQ(menu.items.size(), 3u);
  EXPECT_EQ(menu.items[0].text, "Corvane");
  ASSERT_EQ(menu.items[0].items.size(), 1u);
  EXPECT_EQ(menu.items[0].items[0].predefined, PredefinedItem::quit);
  EXPECT_EQ(menu.items[0].items[0].text, "Quit Corvane");
  EXPECT_EQ(menu.items[1].text, "Edit");
  EXPECT_EQ(menu.items[2].text, "Window");
}

TEST(Menu, TheSetupStepReplacesTheDefaultBarAndCustomChoicesReachTheListeners) {
  std::vector<std::string> chosen;
  AppBuilder builder;
  builder.setup([](const AppHandle& app) -> std::expected<void, Error> {
    app.set_menu(Menu{{MenuItem::submenu(
        "Corvane", {MenuItem::custom("settings", "Settings…", "CmdOrCtrl+,")})}});
    return {};
  });
  builder.on_menu_event(
      [&](const AppHandle&, const MenuEvent& event) { chosen.push_back(event.id); });
  auto app = HeadlessApp::start(std::move(builder), testing::context_with_main_window());
  ASSERT_TRUE(app);
  const auto log = app->runtime().log();
  EXPECT_EQ(log.front(), "menu: Corvane|Edit|Window");
  // The log's first menu line is the default bar, set before setup; its last is the one-entry bar
  // that the setup step set.
  EXPECT_EQ(log.back(), "menu: Corvane");
  app->runtime().choose_menu_item("settings");
  EXPECT_TRUE(chosen.empty()) << "a choice reaches the listeners as a message of the loop";
  // Pumping the headless loop delivers the queued choice to the listener.
  app->runtime().pump();
  EXPECT_EQ(chosen, std::vector<std::string>{"settings"});
}

}  // namespace
}  // namespace trellis
