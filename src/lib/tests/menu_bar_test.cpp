/*
 * Builds the shell's application from assemble_builder on the headless runtime and checks the menu
 * bar that its setup installs. It checks the four submenus and their items as the runtime received
 * them, and the order of the menu operations that setup performs. It also checks what happens when
 * the runtime refuses one of those operations: ready() must fail naming the operation, and only
 * the framework's default bar may be installed. Finally, run_application must end the process with
 * status 101 and a message naming the refused operation.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "corvane_os_lib/context_thread.hpp"
#include "corvane_os_lib/menu_bar.hpp"
#include "start_up.hpp"
#include "trellis/headless/headless_app.hpp"

namespace corvane_os_lib {
namespace {

using trellis::MenuItem;
using trellis::MenuKind;
using trellis::PredefinedItem;

// One row of the bar as the runtime got it: a standard kind or a custom id, label, accelerator.
struct Row {
  // Holds the name from kind_name: a standard kind's name, or "custom " followed by the item id
  // for a custom item.
  std::string what;  // "settings", "reload" or the standard kind's name
  std::string label;
  std::optional<std::string> accelerator;
  friend bool operator==(const Row&, const Row&) = default;
  // PrintTo lets googletest print a Row in a failure message as kind, quoted label and
  // accelerator, with "-" for none.
  friend void PrintTo(const Row& row, std::ostream* out) {
    *out << row.what << " \"" << row.label << "\" " << row.accelerator.value_or("-");
  }
};

// A custom item shows as "custom " plus its id; a standard item shows as its kind's name, with "?"
// for a value outside the listed kinds.
std::string kind_name(const MenuItem& item) {
  if (item.kind != MenuKind::predefined) return "custom " + item.id;
  switch (*item.predefined) {
    case PredefinedItem::about:
      return "about";
    case PredefinedItem::separator:
      return "separator";
    case PredefinedItem::services:
      return "services";
    case PredefinedItem::hide:
      return "hide";
    case PredefinedItem::hide_others:
      return "hide_others";
    case PredefinedItem::show_all:
      return "show_all";
    case PredefinedItem::quit:
      return "quit";
    case PredefinedItem::undo:
      return "undo";
    case PredefinedItem::redo:
      return "redo";
    case PredefinedItem::cut:
      return "cut";
    case PredefinedItem::copy:
      return "copy";
    case PredefinedItem::paste:
      return "paste";
    case PredefinedItem::select_all:
      return "select_all";
    case PredefinedItem::fullscreen:
      return "fullscreen";
    case PredefinedItem::minimize:
      return "minimize";
    case PredefinedItem::maximize:
      return "maximize";
    case PredefinedItem::close_window:
      return "close_window";
  }
  return "?";
}

// Besides listing rows, checks that every item in the submenu is enabled, naming the item's text
// on failure; an item without an accelerator keeps an empty optional.
std::vector<Row> rows_of(const MenuItem& submenu) {
  std::vector<Row> rows;
  for (const MenuItem& item : submenu.items) {
    EXPECT_TRUE(item.enabled) << item.text;
    rows.push_back(Row{kind_name(item), item.text,
                       item.accelerator.transform([](const auto& read) { return read.text; })});
  }
  return rows;
}

// The application built and set up, but the loop's first ready event not yet run.
trellis::headless::HeadlessApp built_app() {
  // Throws rather than using ASSERT, because googletest's fatal assertions can only be used in
  // functions that return void.
  auto app = trellis::headless::HeadlessApp::build(assemble_builder(), build_context_on_thread());
  if (!app) throw std::runtime_error(app.error().text());
  return std::move(*app);
}

TEST(ShellMenuBar, IsInstalledItemByItemInDisplayOrder) {
  auto app = built_app();
  // ready() runs the setup hook that builds and installs the bar; the runtime's menu is read only
  // after it.
  ASSERT_TRUE(app.app().ready());
  const auto menu = app.runtime().menu();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 4u);
  const std::vector<std::pair<std::string, std::vector<Row>>> expected = {
      {"Corvane",
       {{"about", "About Corvane", {}},
        {"separator", "", {}},
        {"custom settings", "Settings\u2026", "CmdOrCtrl+,"},
        {"separator", "", {}},
        {"services", "Services", {}},
        {"separator", "", {}},
        {"hide", "Hide Corvane", {}},
        {"hide_others", "Hide Others", {}},
        {"show_all", "Show All", {}},
        {"separator", "", {}},
        {"quit", "Quit Corvane", {}}}},
      {"Edit",
       {{"undo", "Undo", {}},
        {"redo", "Redo", {}},
        {"separator", "", {}},
        {"cut", "Cut", {}},
        {"copy", "Copy", {}},
        {"paste", "Paste", {}},
        {"select_all", "Select All", {}}}},
      {"View",
       {{"custom reload", "Reload", "CmdOrCtrl+R"},
        {"separator", "", {}},
        {"fullscreen", "Enter Full Screen", {}}}},
      {"Window",
       {{"minimize", "Minimize", {}},
        {"maximize", "Zoom", {}},
        {"separator", "", {}},
        {"close_window", "Close Window", {}}}},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const MenuItem& submenu = menu->items[i];
    EXPECT_EQ(submenu.kind, MenuKind::submenu);
    EXPECT_EQ(submenu.text, expected[i].first);
    EXPECT_TRUE(submenu.enabled);
    // Only the Window submenu is registered as the windows menu.
    EXPECT_EQ(submenu.windows_menu, expected[i].first == "Window") << expected[i].first;
    EXPECT_EQ(rows_of(submenu), expected[i].second) << expected[i].first;
  }
  // The three-dot form would be 11 bytes too; the ellipsis is one character of three bytes.
  EXPECT_EQ(menu->items[0].items[2].text.size(), 11u);
  // The label "Settings" fills the first 8 bytes, so substr(8) is exactly the three bytes of the
  // ellipsis character.
  EXPECT_EQ(menu->items[0].items[2].text.substr(8), "\xE2\x80\xA6");
  const auto& about = menu->items[0].items[0].about;
  ASSERT_TRUE(about);
  EXPECT_EQ(about->name, "Corvane");
  EXPECT_TRUE(about->icon) << "the About panel shows the window icon";
}

// The log of menu operations from one successful setup; its length and entries drive the refusal
// loop below.
std::vector<std::string> setup_operations() {
  auto app = built_app();
  EXPECT_TRUE(app.app().ready());
  return app.runtime().menu_operations();
}

TEST(ShellMenuBar, ItemsAreCreatedSettingsFirstThenAppendedInDisplayOrder) {
  const auto operations = setup_operations();
  // The first 12 operations create the settings item before any other, then the ten remaining
  // items of the application submenu in display order, then the submenu itself.
  const std::vector<std::string> creations_of_app_submenu(operations.begin(),
                                                          operations.begin() + 12);
  EXPECT_EQ(creations_of_app_submenu,
            (std::vector<std::string>{
                "create_item settings", "create_item About Corvane", "create_item separator",
                "create_item separator", "create_item Services", "create_item separator",
                "create_item Hide Corvane", "create_item Hide Others", "create_item Show All",
                "create_item separator", "create_item Quit Corvane", "create_submenu Corvane"}));
  EXPECT_EQ(
      std::vector<std::string>(operations.begin() + 12, operations.begin() + 15),
      (std::vector<std::string>{"append About Corvane", "append separator", "append settings"}));
  // The last seven: the Window submenu is registered as the windows menu, then the bar is created,
  // the four submenus appended and the bar installed.
  const std::vector<std::string> last(operations.end() - 7, operations.end());
  EXPECT_EQ(last, (std::vector<std::string>{"register_windows_menu Window", "create_menu_bar",
                                            "append Corvane", "append Edit", "append View",
                                            "append Window", "install"}));
}

// Every operation of the setup step, refused in turn: the step fails with that error, and the
// framework's default bar stays the only one ever installed.
TEST(ShellMenuBar, AFailureAtAnyOperationInstallsNothing) {
  const auto operations = setup_operations();
  ASSERT_GT(operations.size(), 40u);
  // fail_menu_operation = i makes the runtime refuse the i-th operation of the same sequence, as
  // the error text naming operations[i] shows.
  for (std::size_t i = 0; i < operations.size(); ++i) {
    auto app = built_app();
    app.runtime().fail_menu_operation = i;
    auto ready = app.app().ready();
    ASSERT_FALSE(ready) << operations[i];
    EXPECT_EQ(ready.error().text(),
              "error encountered during setup hook: menu operation refused: " + operations[i]);
    std::vector<std::string> installs;
    for (const auto& entry : app.runtime().log()) {
      if (entry.starts_with("menu: ")) installs.push_back(entry);
    }
    // Only one install is logged: the framework's default bar with Corvane, Edit and Window; the
    // shell's bar, which also has View, never replaces it.
    EXPECT_EQ(installs, std::vector<std::string>{"menu: Corvane|Edit|Window"}) << operations[i];
  }
}

// Refusing operation 31, appending Undo, makes run_application print the setup error to standard
// error and exit with status 101; EXPECT_EXIT runs it in a child process and matches the whole
// message.
TEST(ShellMenuBarDeathTest, AFailedSetupStopsTheProcessWithStatus101) {
  EXPECT_EXIT(run_application(
                  assemble_builder(),
                  [](const trellis::ApplicationConfiguration&)
                      -> std::expected<std::unique_ptr<trellis::Runtime>, trellis::Error> {
                    auto runtime = std::make_unique<trellis::headless::HeadlessRuntime>();
                    runtime->fail_menu_operation = 31;
                    return runtime;
                  },
                  build_context_on_thread()),
              ::testing::ExitedWithCode(101),
              "^Failed to setup app: error encountered during setup hook: menu operation refused: "
              "append Undo\n$");
}

}  // namespace
}  // namespace corvane_os_lib
