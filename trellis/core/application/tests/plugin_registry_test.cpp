/*
 * Tests how the application builder registers plug-ins and core areas, in what order it sets them
 * up and what settings each gets, along with plug-in name checks and the managed-state store. Each
 * recording plug-in appends "name settings" to a log shared by every plug-in of a test, so the
 * log's lines show both the order of set-up steps and what each step received.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trellis/headless/headless_app.hpp"

namespace trellis {
namespace {

using headless::HeadlessApp;

// Records the order in which set-up steps run and what each received.
struct SetupLog {
  // One line per set-up step that ran, in the order they ran; a step that never ran leaves no
  // line.
  std::vector<std::string> lines;
};

// A plug-in whose set-up step logs its name and its settings as compact JSON ("null" when none
// reached it), then fails with a fixed error if `fails`; `accepts_settings` lets it take a
// settings entry.
Plugin recording_plugin(std::string name, std::shared_ptr<SetupLog> log,
                        bool accepts_settings = false, bool fails = false) {
  PluginBuilder builder(name);
  builder.setup([log, name, fails](const AppHandle&, PluginApi api) -> std::expected<void, Error> {
    log->lines.push_back(name + " " + api.settings.dump());
    if (fails) return std::unexpected(Error("disk on fire"));
    return {};
  });
  if (accepts_settings) builder.accept_settings();
  // value() throws if the builder refuses the plug-in, so a bad name here stops the test.
  return builder.build().value();
}

ApplicationContext context_with_settings(PluginSettings settings) {
  ApplicationContext context;
  context.config.plugins = std::move(settings);
  return context;
}

TEST(PluginRegistry, SetsUpInRegistrationOrderAndReRegistrationReplaces) {
  auto log = std::make_shared<SetupLog>();
  AppBuilder builder;
  builder.plugin(recording_plugin("sql", log))
      .plugin(recording_plugin("healthkit", log))
      .plugin(recording_plugin("deep-link", log, /*accepts_settings=*/true))
      .plugin(recording_plugin("sql", log));  // removes the first `sql`, appends this one
  auto app = HeadlessApp::build(
      std::move(builder),
      context_with_settings({{"deep-link", Json::parse(R"({"desktop":{"schemes":["corvane"]}})")},
                             {"updater", Json::parse(R"({"active":false})")}}));
  ASSERT_TRUE(app.has_value()) << app.error().debug();
  // The second `sql` runs last, after deep-link, and only deep-link gets its entry; the entry for
  // `updater`, which no plug-in has, is not an error.
  EXPECT_EQ(log->lines, (std::vector<std::string>{
                            "healthkit null",
                            R"(deep-link {"desktop":{"schemes":["corvane"]}})",
                            "sql null",
                        }));
}

TEST(PluginRegistry, SettingsForAPluginThatTakesNoneFailItsSetupBeforeTheStepRuns) {
  auto log = std::make_shared<SetupLog>();
  AppBuilder builder;
  builder.plugin(recording_plugin("healthkit", log)).plugin(recording_plugin("opener", log));
  auto app = HeadlessApp::build(std::move(builder),
                                context_with_settings({{"healthkit", Json::parse(R"({"x":1})")}}));
  ASSERT_FALSE(app.has_value());
  EXPECT_EQ(
      app.error().text(),
      "failed to initialize plugin `healthkit`: invalid settings: invalid type: map, expected "
      "no settings (null)");
  // The log is empty: the refused plug-in's step never ran, and neither did opener's after it.
  EXPECT_TRUE(log->lines.empty());
}

TEST(PluginRegistry, FirstFailingStepStopsSetUpAndNamesThePlugin) {
  auto log = std::make_shared<SetupLog>();
  AppBuilder builder;
  builder.plugin(recording_plugin("sql", log))
      .plugin(recording_plugin("notification", log, false, /*fails=*/true))
      .plugin(recording_plugin("healthkit", log));
  auto app = HeadlessApp::build(std::move(builder));
  ASSERT_FALSE(app.has_value());
  // The plug-in registered after the failing one leaves no line: set-up stopped at notification.
  EXPECT_EQ(log->lines, (std::vector<std::string>{"sql null", "notification null"}));
  EXPECT_EQ(app.error().debug(), R"(PluginInitialization("notification", "disk on fire"))");
}

// A plug-in whose handler answers every command with `answer`.
Plugin answering_plugin(std::string name, std::string answer) {
  return build_or_exit(
      std::move(PluginBuilder(std::move(name)).invoke_handler([answer](Invocation& call) {
        call.reply.respond(InvokeResponse::resolve(answer));
        return true;
      })));
}

// Wherever it is registered among the plug-ins, a core area is set up first and without its
// settings entry, answers only while no plug-in takes its name, and is not one of the plug-ins.
TEST(PluginRegistry, CoreAreasAreSetUpFirstWithoutSettingsAndGiveWayToAPluginOfTheirName) {
  auto log = std::make_shared<SetupLog>();
  AppBuilder builder;
  builder.plugin(recording_plugin("sql", log))
      .core_area(recording_plugin("window", log))
      .core_area(answering_plugin("menu", R"("menu area")"))
      .core_area(answering_plugin("event", R"("event area")"))
      .plugin(answering_plugin("event", R"("event plug-in")"));
  std::vector<std::string> names;
  // Only plug-ins are listed: the three core areas are absent, and `event` is the plug-in
  // registered last.
  for (const Plugin& plugin : builder.plugins()) names.push_back(plugin.name());
  EXPECT_EQ(names, (std::vector<std::string>{"sql", "event"}));

  auto app = HeadlessApp::build(std::move(builder),
                                context_with_settings({{"window", Json::parse(R"({"x":1})")}}));
  ASSERT_TRUE(app.has_value()) << app.error().debug();
  // Window, a core area registered after `sql`, runs first and gets null, although the context
  // holds an entry for it that it does not accept.
  EXPECT_EQ(log->lines, (std::vector<std::string>{"window null", "sql null"}));
  EXPECT_EQ(app->call({"plugin:menu|new"}), InvokeResponse::resolve(R"("menu area")"));
  // Both `menu` and `event` are core areas; only `event` has a plug-in of the same name, and that
  // plug-in is the one that answers.
  EXPECT_EQ(app->call({"plugin:event|listen"}), InvokeResponse::resolve(R"("event plug-in")"));
}

TEST(PluginBuilder, RefusesReservedNamesAsWholeNames) {
  for (const char* name : {"core", "trellis"}) {
    auto plugin = PluginBuilder(name).build();
    ASSERT_FALSE(plugin.has_value()) << name;
    EXPECT_EQ(plugin.error().debug(), "ReservedPluginName(\"" + std::string(name) + "\")");
  }
  // Only the exact lower-case names are reserved: a different case, a suffix or a longer name
  // builds.
  for (const char* name : {"core2", "Core", "trellis-extra", "healthkit"}) {
    EXPECT_TRUE(PluginBuilder(name).build().has_value()) << name;
  }
}

// build_or_exit writes "valid plugin: " and the error's debug form as one line to standard error,
// then exits with status 101.
TEST(PluginBuilderDeathTest, BuildOrExitStopsWithValidPluginAndStatus101) {
  EXPECT_EXIT(build_or_exit(PluginBuilder("core")), testing::ExitedWithCode(101),
              R"(^valid plugin: ReservedPluginName\("core"\)
$)");
}

struct Counter {
  int value;
};

TEST(ManagedState, StoringATypeAlreadyPresentKeepsTheStoredValue) {
  ManagedState state;
  EXPECT_TRUE(state.manage(Counter{1}));
  const Counter* first = &state.get<Counter>();
  // A second value of the same type is refused: manage answers false, and the first object stays
  // at the same address with its value 1.
  EXPECT_FALSE(state.manage(Counter{2}));
  EXPECT_EQ(&state.get<Counter>(), first);
  EXPECT_EQ(state.get<Counter>().value, 1);
}

TEST(ManagedState, MissingValueAbortsWithAMessageNamingTheType) {
  ManagedState state;
  try {
    (void)state.get<Counter>();
    FAIL() << "expected StateNotManaged";
  } catch (const StateNotManaged& error) {
    EXPECT_NE(std::string(error.what()).find("trellis::(anonymous namespace)::Counter"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace trellis
