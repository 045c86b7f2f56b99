/*
 * Checks shell start-up: the order in which assemble_builder registers plug-ins, that the
 * assembled builder started on the headless runtime with the built context sets up its plug-ins
 * and main window, and that run_application ends the process with code 101 and one line naming the
 * error when a plug-in's setup fails or the runtime cannot be made. headless_runtime lets
 * run_application start without a display.
 */
#include <gtest/gtest.h>

#include "corvane_os_lib/context_thread.hpp"
#include "start_up.hpp"
#include "trellis/headless/headless_app.hpp"

namespace corvane_os_lib {
namespace {

// A factory that ignores the configuration and hands back a fresh headless runtime each time it is
// called.
trellis::RuntimeFactory headless_runtime() {
  return [](const trellis::ApplicationConfiguration&)
             -> std::expected<std::unique_ptr<trellis::Runtime>, trellis::Error> {
    return std::make_unique<trellis::headless::HeadlessRuntime>();
  };
}

TEST(ShellStartUp, RegistersThePluginsInTheirOrder) {
  const trellis::AppBuilder builder = assemble_builder();
  std::vector<std::string> names;
  // The expected list fixes the order, so reordering the registrations in assemble_builder fails
  // this test even when the same plug-ins remain.
  for (const trellis::Plugin& plugin : builder.plugins()) names.push_back(plugin.name());
  EXPECT_EQ(names, (std::vector<std::string>{"sql", "notification", "healthkit", "audio-session",
                                             "location-visits", "photo-proof", "haptics",
                                             "deep-link", "opener"}));
}

// deep-link takes its settings entry; the updater entry reaches no plug-in.
TEST(ShellStartUp, SetsUpEveryPluginWithTheContext) {
  auto app = trellis::headless::HeadlessApp::start(assemble_builder(), build_context_on_thread());
  ASSERT_TRUE(app) << app.error().text();
  // The call from the live page resolves only if the grants admit it and the audio-session plug-in
  // was set up.
  EXPECT_EQ(
      app->call({"plugin:audio-session|begin_playback", trellis::Json::object(), "main", "main",
                 trellis::PageOrigin::remote(std::string(CORVANE_LIVE_ORIGIN) + "/")}),
      trellis::InvokeResponse::resolve(R"({"active":false})"));
  auto window = app->runtime().window("main");
  ASSERT_TRUE(window);
  // The main window's URL and dark theme both come from the built context.
  EXPECT_EQ(window->request().url, std::string(CORVANE_LIVE_ORIGIN) + "/");
  EXPECT_EQ(window->theme(), trellis::Theme::dark);
}

TEST(ShellStartUpDeathTest, AFailingPluginStopsTheProcessNamingIt) {
  // The block runs in a child process; the anchored pattern requires exactly one line on stderr.
  EXPECT_EXIT(
      {
        trellis::AppBuilder builder = assemble_builder();
        builder.plugin(
            std::move(*trellis::PluginBuilder("opener")
                           .setup([](const trellis::AppHandle&,
                                     trellis::PluginApi) -> std::expected<void, trellis::Error> {
                             return std::unexpected(trellis::Error("no desktop service"));
                           })
                           .build()));
        run_application(std::move(builder), headless_runtime(), build_context_on_thread());
      },
      ::testing::ExitedWithCode(101),
      "^error while running Corvane OS: PluginInitialization\\(\"opener\", \"no desktop "
      "service\"\\)\n$");
}

TEST(ShellStartUpDeathTest, ARuntimeThatCannotStartStopsTheProcess) {
  EXPECT_EXIT(run_application(
                  assemble_builder(),
                  [](const trellis::ApplicationConfiguration&)
                      -> std::expected<std::unique_ptr<trellis::Runtime>, trellis::Error> {
                    // The printed line shows the error's second argument, not its readable text.
                    return std::unexpected(
                        trellis::Error("cannot open the display ``", R"(DisplayUnavailable(""))"));
                  },
                  build_context_on_thread()),
              ::testing::ExitedWithCode(101),
              "^error while running Corvane OS: DisplayUnavailable\\(\"\"\\)\n$");
}

}  // namespace
}  // namespace corvane_os_lib
