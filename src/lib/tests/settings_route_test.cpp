#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane_os_lib/context_thread.hpp"
#include "corvane_os_lib/settings_route.hpp"
#include "start_up.hpp"
#include "trellis/headless/headless_app.hpp"

namespace corvane_os_lib {
namespace {

using trellis::headless::Call;
using trellis::headless::json_payload;

using Operation = trellis::headless::HeadlessWindow::Operation;

// The shell on the headless runtime, its page listening for "corvane://settings" with the
// callback 7; operations() gives what the runtime carried out since the last look, heard_ the ids
// of the menu events that reached the application's listeners (a recorder listens after the
// shell's listener).
class SettingsRoute : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

  // A fresh application, in place of the one before.
  void start() {
    app_.reset();
    seen_ = 0;
    heard_.clear();
    auto builder = assemble_builder();
    builder.on_menu_event([this](const trellis::AppHandle&, const trellis::MenuEvent& event) {
      heard_.push_back(event.id);
    });
    auto started =
        trellis::headless::HeadlessApp::start(std::move(builder), build_context_on_thread());
    ASSERT_TRUE(started) << started.error().text();
    app_.emplace(std::move(*started));
    ASSERT_TRUE(app_->call({"plugin:event|listen",
                            json_payload(R"({"event":"corvane://settings","handler":7})")})
                    .ok);
    seen_ = app_->runtime().log().size();
  }

  void choose(const std::string& id) {
    app_->runtime().choose_menu_item(id);
    app_->runtime().pump();
  }

  std::vector<std::string> operations() {
    const auto log = app_->runtime().log();
    std::vector<std::string> recent(log.begin() + static_cast<std::ptrdiff_t>(seen_), log.end());
    seen_ = log.size();
    return recent;
  }

  std::optional<trellis::headless::HeadlessApp> app_;
  std::size_t seen_ = 0;
  std::vector<std::string> heard_;
};

const std::vector<std::string> settings_steps = {
    "main: unminimize",
    "main: show",
    "main: set_focus",
    "main: eval location.hash = '#/settings'",
    R"(main: callback 7 {"event":"corvane://settings","id":1,"payload":null})",
};

TEST_F(SettingsRoute, SettingsRestoresTheWindowRoutesThePageThenAnnouncesIt) {
  choose("settings");
  EXPECT_EQ(operations(), settings_steps);
  // Already on the route: the script runs and the event goes out again.
  choose("settings");
  EXPECT_EQ(operations(), settings_steps);
}

// Each step is tried whatever became of the ones before it: a failing step is left out and every
// other step still runs, in order, and the failure is reported nowhere.
TEST_F(SettingsRoute, EveryStepIsTriedWhateverTheStepsBeforeItDid) {
  const std::vector<std::vector<Operation>> failing_cases = {
      {Operation::unminimize},
      {Operation::show},
      {Operation::set_focus},
      {Operation::eval},
      {Operation::callback},
      {Operation::unminimize, Operation::show, Operation::set_focus, Operation::eval},
  };
  for (const auto& failing : failing_cases) {
    // A fresh application for each case: a window's operations fail from now on.
    ASSERT_NO_FATAL_FAILURE(start());
    auto window = app_->runtime().window("main");
    std::vector<std::string> expected = settings_steps;
    std::string names;
    for (const Operation operation : failing) {
      const std::string name(trellis::headless::HeadlessWindow::operation_name(operation));
      window->fail_from_now_on(operation, name + " refused");
      std::erase_if(expected,
                    [&](const std::string& step) { return step.starts_with("main: " + name); });
      names += name + " ";
    }
    SCOPED_TRACE("failing: " + names);
    choose("settings");
    EXPECT_EQ(operations(), expected);
    open_settings(app_->handle());
    EXPECT_EQ(operations(), expected);
  }
}

// The standard items act natively: choosing any of them brings no menu event to the listener, so
// nothing of the settings route or the reload happens. The two custom items of the same bar do
// reach it.
TEST_F(SettingsRoute, StandardItemsBringNoEventToTheListener) {
  const auto bar = app_->runtime().menu();
  ASSERT_TRUE(bar);
  std::vector<std::string> natives;
  for (const trellis::MenuItem& submenu : bar->items) {
    for (const trellis::MenuItem& item : submenu.items) {
      if (item.predefined == trellis::PredefinedItem::separator) continue;
      SCOPED_TRACE(submenu.text + " > " + item.text);
      heard_.clear();
      ASSERT_TRUE(app_->runtime().choose_app_menu_item({submenu.text, item.text}));
      app_->runtime().pump();
      if (item.predefined) {
        natives.push_back(item.text);
        EXPECT_EQ(heard_, std::vector<std::string>{});
        EXPECT_EQ(operations(), std::vector<std::string>{"native: " + item.text});
      } else {
        EXPECT_EQ(heard_, std::vector<std::string>{item.id});
        const auto done = operations();
        ASSERT_FALSE(done.empty());
        EXPECT_EQ(done.front(), item.id == "settings" ? "main: unminimize" : "main: reload");
      }
    }
  }
  EXPECT_EQ(natives, (std::vector<std::string>{
                         "About Corvane", "Services", "Hide Corvane", "Hide Others", "Show All",
                         "Quit Corvane", "Undo", "Redo", "Cut", "Copy", "Paste", "Select All",
                         "Enter Full Screen", "Minimize", "Zoom", "Close Window"}));
}

TEST_F(SettingsRoute, ReloadOnlyReloads) {
  choose("reload");
  const auto done = operations();
  ASSERT_FALSE(done.empty());
  EXPECT_EQ(done.front(), "main: reload");
  for (const auto& entry : done) {
    EXPECT_EQ(entry.find("unminimize"), std::string::npos);
    EXPECT_EQ(entry.find("show"), std::string::npos);
    EXPECT_EQ(entry.find("set_focus"), std::string::npos);
  }
}

TEST_F(SettingsRoute, OnlyTheWholeIdCounts) {
  for (const char* id : {"Settings", "SETTINGS", "settings ", " settings", "settings…", "Reload",
                         "reload ", "reloa", "", "about"}) {
    choose(id);
    EXPECT_EQ(operations(), std::vector<std::string>{}) << '"' << id << '"';
  }
}

TEST_F(SettingsRoute, WithoutAMainWindowNothingHappens) {
  app_->runtime().window("main")->close();
  operations();
  for (const char* id : {"settings", "reload"}) {
    choose(id);
    EXPECT_EQ(operations(), std::vector<std::string>{}) << id;
  }
  // Called directly as well: nothing to report, nothing thrown.
  open_settings(app_->handle());
  EXPECT_EQ(operations(), std::vector<std::string>{});
}

// The listener acts on the id alone: an item that the page makes through the menu commands and
// installs in a bar of its own has the shell's effect.
TEST_F(SettingsRoute, APageMadeSettingsItemActsLikeTheShells) {
  auto rid_of = [](const trellis::InvokeResponse& answer) {
    return std::to_string(trellis::parse_json(answer.json).value()[0].get<std::uint32_t>());
  };
  const auto item =
      app_->call({"plugin:menu|new",
                  json_payload(R"({"kind":"MenuItem","id":"settings","text":"Preferences"})")});
  ASSERT_TRUE(item.ok) << item.json;
  const auto submenu = app_->call(
      Call{"plugin:menu|new",
           json_payload(R"({"kind":"Submenu","text":"Page","items":[)" + rid_of(item) + "]}")});
  ASSERT_TRUE(submenu.ok) << submenu.json;
  const auto bar = app_->call(Call{
      "plugin:menu|new", json_payload(R"({"kind":"Menu","items":[)" + rid_of(submenu) + "]}")});
  ASSERT_TRUE(bar.ok) << bar.json;
  const auto installed = app_->call(
      Call{"plugin:menu|set_as_app_menu", json_payload(R"({"rid":)" + rid_of(bar) + "}")});
  ASSERT_TRUE(installed.ok) << installed.json;
  EXPECT_EQ(operations(), std::vector<std::string>{"menu: Page"});
  choose("settings");
  EXPECT_EQ(operations(), settings_steps);
}

}  // namespace
}  // namespace corvane_os_lib
