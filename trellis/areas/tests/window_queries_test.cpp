/*
 * Drives the window and webview query commands of a headless app through its call interface and
 * compares each response with the exact JSON text or error message expected. The fixture starts
 * the app with the main window plus a second window labelled "other". Each test then writes window
 * state, monitors or the pointer straight onto the runtime before calling. Commands are named
 * "plugin:window|…" or "plugin:webview|…", and a call without a label argument acts on the main
 * window.
 */
#include <gtest/gtest.h>

#include "test_context.hpp"
#include "trellis/headless/command_case.hpp"
#include "trellis/headless/headless_app.hpp"

namespace trellis {
namespace {

using headless::answers;
using headless::fails;
using headless::HeadlessApp;

class WindowQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto context = testing::context_with_main_window();
    WindowSettings other;
    other.label = "other";
    other.title = "Other";
    // The second window sets only its label and title, so every other setting keeps its default;
    // ALabelAddressesAnotherWindow expects it to answer an inner size of 800 by 600.
    context.config.app.windows.push_back(other);
    auto started = HeadlessApp::start(testing::builder_with_areas(), std::move(context));
    // A fatal failure in SetUp skips the test body, so `app` is engaged in every test body that
    // runs.
    ASSERT_TRUE(started) << started.error().text();
    // `app` is optional because a HeadlessApp comes only from start(), which runs after the
    // fixture is constructed.
    app.emplace(std::move(*started));
  }
  // Sends one invocation of `key` with `args`; the default empty object carries no label, so the
  // command addresses the main window.
  InvokeResponse call(const std::string& key, Json args = Json::object()) {
    return app->call({key, std::move(args)});
  }
  // Replaces the main window's whole state, so any field not set in `state` takes WindowState's
  // default value.
  void set_main(const WindowState& state) { app->runtime().window("main")->set_state(state); }
  std::optional<HeadlessApp> app;
};

// Pairs a query command with a pointer to the WindowState flag it reports, so one loop can both
// flip a flag and read any flag.
struct FlagCommand {
  std::string command;
  bool WindowState::*flag;
};

// Each query answers its own flag: flipping one flag changes that query's answer and no other.
TEST_F(WindowQueriesTest, EachFlagQueryAnswersItsOwnFlag) {
  // For each of the 12 flags, the test flips that flag away from its default and then asks all 12
  // queries. The flipped query must answer the new value and the other 11 must answer their
  // defaults.
  const FlagCommand flags[] = {
      {"is_always_on_top", &WindowState::always_on_top},
      {"is_closable", &WindowState::closable},
      {"is_decorated", &WindowState::decorated},
      {"is_enabled", &WindowState::enabled},
      {"is_focused", &WindowState::focused},
      {"is_fullscreen", &WindowState::fullscreen},
      {"is_maximizable", &WindowState::maximizable},
      {"is_maximized", &WindowState::maximized},
      {"is_minimizable", &WindowState::minimizable},
      {"is_minimized", &WindowState::minimized},
      {"is_resizable", &WindowState::resizable},
      {"is_visible", &WindowState::visible},
  };
  const WindowState base;
  for (const FlagCommand& flipped : flags) {
    WindowState state = base;
    // Flipping relative to the default works whether that flag's default is true or false.
    state.*flipped.flag = !(base.*flipped.flag);
    set_main(state);
    for (const FlagCommand& query : flags) {
      // `state` differs from `base` only at the flipped flag, so this is the default everywhere
      // else.
      const bool want = state.*query.flag;
      EXPECT_EQ(call("plugin:window|" + query.command), answers(want ? "true" : "false"))
          << query.command << " with " << flipped.command << " flipped";
    }
  }
}

// Positions and sizes are answered exactly as stored although the scale factor is 2. For example,
// inner size 2560x1640 comes back as 2560x1640, not 1280x820. The expected JSON lists height
// before width, and the scale factor is written as 2.0.
TEST_F(WindowQueriesTest, GeometryIsAnsweredInPhysicalPixels) {
  WindowState state;
  // The non-ASCII dash checks that the title passes through the JSON answer unchanged.
  state.title = "Corvane — Week 12";
  state.inner_position = {10, 52};
  state.outer_position = {10, 20};
  state.inner_size = {2560, 1640};
  state.outer_size = {2560, 1672};
  state.scale_factor = 2;
  set_main(state);
  const std::pair<std::string, InvokeResponse> rows[] = {
      {"title", answers(R"("Corvane — Week 12")")},
      {"inner_position", answers(R"({"x":10,"y":52})")},
      {"outer_position", answers(R"({"x":10,"y":20})")},
      {"inner_size", answers(R"({"height":1640,"width":2560})")},
      {"outer_size", answers(R"({"height":1672,"width":2560})")},
      {"scale_factor", answers("2.0")},
      {"activity_name", answers("null")},
      {"scene_identifier", answers("null")},
  };
  for (const auto& [command, answer] : rows)
    EXPECT_EQ(call("plugin:window|" + command), answer) << command;
}

TEST_F(WindowQueriesTest, ALabelAddressesAnotherWindow) {
  EXPECT_EQ(call("plugin:window|title", {{"label", "other"}}), answers(R"("Other")"));
  EXPECT_EQ(call("plugin:window|inner_size", {{"label", "other"}}),
            answers(R"({"height":600,"width":800})"));
  // An unknown label fails with the label's text, and a label that is not a string fails as an
  // argument type error.
  EXPECT_EQ(call("plugin:window|is_visible", {{"label", "nope"}}), fails("window not found: nope"));
  EXPECT_EQ(call("plugin:window|title", {{"label", 3}}),
            fails("invalid args `label` for command `title`: invalid type: integer `3`, expected a "
                  "string"));
  EXPECT_EQ(call("plugin:window|get_all_windows"), answers(R"(["main","other"])"));
  // The window is closed through the runtime rather than by a command; afterwards it is gone both
  // from the list and from label lookups.
  app->runtime().window("other")->close();
  EXPECT_EQ(call("plugin:window|get_all_windows"), answers(R"(["main"])"));
  EXPECT_EQ(call("plugin:window|title", {{"label", "other"}}), fails("window not found: other"));
}

// Adds two monitors after the base setup. The primary "Left" monitor sits at the origin, is
// 1920x1080 and has scale 1. An unnamed monitor at x 1920 is 2560x1440 with scale 2, and its work
// area starts 32 rows down.
class MonitorsTest : public WindowQueriesTest {
 protected:
  void SetUp() override {
    WindowQueriesTest::SetUp();
    app->runtime().desktop_monitors = {
        Monitor{"Left", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1040}, 1, true},
        Monitor{std::nullopt, {1920, 0}, {2560, 1440}, {1920, 32}, {2560, 1408}, 2, false},
    };
  }
  // Sets only the outer position and size, which are the fields the current-monitor tests depend
  // on.
  void place_main(PhysicalPosition at, PhysicalSize size) {
    WindowState state;
    state.outer_position = at;
    state.outer_size = size;
    set_main(state);
  }
};

// The expected JSON writes keys in alphabetical order, the scale factor as a float and an unnamed
// monitor's name as null.
constexpr const char* left_monitor =
    R"({"name":"Left","position":{"x":0,"y":0},"scaleFactor":1.0,"size":{"height":1080,"width":1920},)"
    R"("workArea":{"position":{"x":0,"y":0},"size":{"height":1040,"width":1920}}})";
constexpr const char* right_monitor =
    R"({"name":null,"position":{"x":1920,"y":0},"scaleFactor":2.0,"size":{"height":1440,"width":2560},)"
    R"("workArea":{"position":{"x":1920,"y":32},"size":{"height":1408,"width":2560}}})";

TEST_F(MonitorsTest, MonitorsAreListedAndFoundByPoint) {
  EXPECT_EQ(call("plugin:window|available_monitors"),
            answers("[" + std::string(left_monitor) + "," + right_monitor + "]"));
  EXPECT_EQ(call("plugin:window|primary_monitor"), answers(left_monitor));
  // Left spans x 0 up to 1920, so 1919.5 is still on Left, and (1920, 1439) is the right monitor's
  // first column and last row. (100, 1080) lies just below Left and left of the right monitor, and
  // (-1, 0) lies left of both, so both answer null.
  const std::pair<Json, InvokeResponse> points[] = {
      {{{"x", 1919.5}, {"y", 0}}, answers(left_monitor)},
      {{{"x", 1920}, {"y", 1439}}, answers(right_monitor)},
      {{{"x", 100}, {"y", 1080}}, answers("null")},
      {{{"x", -1}, {"y", 0}}, answers("null")},
      {{{"x", 1}},
       fails(
           "invalid args `y` for command `monitor_from_point`: command monitor_from_point missing "
           "required key y")},
      {{{"x", "1"}, {"y", 0}},
       fails("invalid args `x` for command `monitor_from_point`: invalid type: string \"1\", "
             "expected f64")},
  };
  for (const auto& [point, answer] : points)
    EXPECT_EQ(call("plugin:window|monitor_from_point", point), answer) << point;
}

TEST_F(MonitorsTest, TheCurrentMonitorHoldsMostOfTheWindow) {
  // The window spans x 1800 to 2600: 120 columns on Left and 680 on the right monitor, so the
  // right one holds most of it.
  place_main({1800, 0}, {800, 600});
  EXPECT_EQ(call("plugin:window|current_monitor"), answers(right_monitor));
  // Here the window spans 1500 to 2300: 420 columns on Left against 380 on the right, so Left
  // wins.
  place_main({1500, 0}, {800, 600});
  EXPECT_EQ(call("plugin:window|current_monitor"), answers(left_monitor));
  // Off every display: the primary one.
  app->runtime().desktop_monitors[0].primary = false;
  app->runtime().desktop_monitors[1].primary = true;
  // A window on no display falls back to the primary monitor, which is now the right one.
  place_main({-5000, -5000}, {800, 600});
  EXPECT_EQ(call("plugin:window|current_monitor"), answers(right_monitor));
  // With no monitors at all, the monitor queries answer null or an empty list instead of failing.
  app->runtime().desktop_monitors.clear();
  EXPECT_EQ(call("plugin:window|current_monitor"), answers("null"));
  EXPECT_EQ(call("plugin:window|primary_monitor"), answers("null"));
  EXPECT_EQ(call("plugin:window|available_monitors"), answers("[]"));
}

TEST_F(WindowQueriesTest, TheCursorPositionIsAnsweredWhenKnown) {
  // Until the runtime knows a pointer position the query fails; a negative coordinate is answered
  // as stored.
  EXPECT_EQ(call("plugin:window|cursor_position"), fails("the pointer's position is unknown"));
  app->runtime().pointer = PhysicalPosition{-3, 4};
  EXPECT_EQ(call("plugin:window|cursor_position"), answers(R"({"x":-3,"y":4})"));
}

TEST_F(WindowQueriesTest, ToggleMaximizeMaximizesAndRestoresOnlyAMaximizableWindow) {
  EXPECT_EQ(call("plugin:window|internal_toggle_maximize"), answers("null"));
  EXPECT_EQ(call("plugin:window|is_maximized"), answers("true"));
  EXPECT_EQ(call("plugin:window|internal_toggle_maximize"), answers("null"));
  EXPECT_EQ(call("plugin:window|is_maximized"), answers("false"));
  WindowState fixed;
  fixed.resizable = false;
  // A window that is not resizable stays unmaximized, yet the toggle still answers null instead of
  // failing.
  set_main(fixed);
  EXPECT_EQ(call("plugin:window|internal_toggle_maximize"), answers("null"));
  EXPECT_EQ(call("plugin:window|is_maximized"), answers("false"));
}

TEST_F(WindowQueriesTest, WebviewsAreListedWithTheirWindowsAndMeasuredInLogicalPixels) {
  EXPECT_EQ(
      call("plugin:webview|get_all_webviews"),
      answers(
          R"([{"label":"main","windowLabel":"main"},{"label":"other","windowLabel":"other"}])"));
  WindowState state;
  // The bounds are x, y, width and height in logical pixels, and they are answered as floats, such
  // as 0.0 and 1280.0.
  state.webview = LogicalBounds{0, 24.5, 1280, 795.5};
  set_main(state);
  EXPECT_EQ(call("plugin:webview|webview_position"), answers(R"({"x":0.0,"y":24.5})"));
  EXPECT_EQ(call("plugin:webview|webview_size"), answers(R"({"height":795.5,"width":1280.0})"));
  // The other window's webview, left at its defaults, measures 800 by 600.
  EXPECT_EQ(call("plugin:webview|webview_size", {{"label", "other"}}),
            answers(R"({"height":600.0,"width":800.0})"));
  EXPECT_EQ(call("plugin:webview|internal_toggle_devtools"), answers("null"));
  EXPECT_EQ(call("plugin:webview|internal_toggle_devtools", {{"label", "other"}}), answers("null"));
  // The toggle is checked through each window's description, since the command itself only answers
  // null.
  EXPECT_TRUE(app->runtime().window("main")->describe()->devtools_open);
  EXPECT_TRUE(app->runtime().window("other")->describe()->devtools_open);
}

}  // namespace
}  // namespace trellis
