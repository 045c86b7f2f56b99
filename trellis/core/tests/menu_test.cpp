/*
 * Tests menu support on the headless runtime: parse_accelerator on its own, then the page-facing
 * "plugin:menu|..." commands sent through HeadlessApp::call. The MenuArea fixture starts an app
 * with one main window and records each menu event's id in chosen. new_entity creates a menu
 * entity and returns its resource id as text, which later calls splice into their raw JSON
 * arguments. install must run before shown(), which reads the first submenu of the installed
 * application menu. The chosen items are read after runtime().pump().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_context.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/menu.hpp"

namespace trellis {
namespace {

using headless::Call;
using headless::HeadlessApp;
using headless::json_payload;

// Each case gives the accelerator text and, for a text that parses, the primary-modifier flag, the
// shift flag and the single key.
TEST(Accelerator, ReadsModifiersThenOneKey) {
  struct Case {
    const char* text;
    bool parses;
    bool primary = false;
    bool shift = false;
    std::string key = {};
  };
  // Ctrl and CmdOrCtrl both set primary, and a '+' after a modifier's '+' is itself the key.
  // Refused are empty text, a modifier with no key, two keys, an unknown modifier, an unknown key
  // name and a key with a space.
  const Case cases[] = {
      {"CmdOrCtrl+,", true, true, false, ","},
      {"CmdOrCtrl+R", true, true, false, "R"},
      {"Ctrl+Shift+F5", true, true, true, "F5"},
      {"CmdOrCtrl++", true, true, false, "+"},
      {"Enter", true, false, false, "Enter"},
      {"", false},
      {"CmdOrCtrl+", false},
      {"Ctrl+Q+W", false},
      {"Hyper+Q", false},
      {"CmdOrCtrl+F25", false},
      {"CmdOrCtrl+Comma Dot", false},
  };
  for (const Case& row : cases) {
    const auto parsed = parse_accelerator(row.text);
    ASSERT_EQ(parsed.has_value(), row.parses) << row.text;
    // A refused text has no fields to compare.
    if (!parsed) continue;
    EXPECT_EQ(parsed->primary, row.primary) << row.text;
    EXPECT_EQ(parsed->shift, row.shift) << row.text;
    EXPECT_EQ(parsed->key, row.key) << row.text;
  }
}

// The page's menu commands on the headless runtime; new_entity() gives the resource id.
class MenuArea : public ::testing::Test {
 protected:
  void SetUp() override {
    AppBuilder builder;
    // Appends each menu event's id to chosen, in the order the handler receives them.
    builder.on_menu_event([this](const AppHandle&, const MenuEvent& event) { chosen.push_back(event.id); });
    auto started = HeadlessApp::start(std::move(builder), testing::context_with_main_window());
    ASSERT_TRUE(started) << started.error().text();
    // The app lives in an optional so that it can be emplaced only once start has succeeded.
    app.emplace(std::move(*started));
  }
  InvokeResponse call(const std::string& command, const std::string& args) {
    // Prefixes the command with the menu area; args is raw JSON text that becomes the call's
    // payload.
    return app->call(Call{"plugin:menu|" + command, json_payload(args)});
  }
  std::string new_entity(const std::string& args) {
    const auto answer = call("new", args);
    EXPECT_TRUE(answer.ok) << args << ": " << answer.json;
    // A successful new answers a JSON array whose first element is the numeric resource id. It is
    // turned back into text so that it can be spliced into later arguments.
    return std::to_string(parse_json(answer.json).value()[0].get<std::uint32_t>());
  }
  // A bar with one submenu "Page" holding the items, installed as the application menu.
  void install(const std::vector<std::string>& items) {
    std::string list;
    // Joins the ids with commas, with no comma before the first, into the body of a JSON list.
    for (const auto& rid : items) list += (list.empty() ? "" : ",") + rid;
    // The submenu is made first because the bar's items refer to it by id.
    submenu = new_entity(R"({"kind":"Submenu","text":"Page","items":[)" + list + "]}");
    bar = new_entity(R"({"kind":"Menu","items":[)" + submenu + "]}");
    ASSERT_TRUE(call("set_as_app_menu", R"({"rid":)" + bar + "}").ok);
  }
  // Items of the first submenu of the installed application menu; value() and at(0) throw if no
  // menu is installed or the menu has no entries.
  std::vector<MenuItem> shown() { return app->runtime().menu().value().items.at(0).items; }

  std::optional<HeadlessApp> app;
  std::vector<std::string> chosen;
  std::string submenu;
  std::string bar;
};

TEST_F(MenuArea, MakesEveryKindAndInstallsAPageMadeBar) {
  const auto item = new_entity(R"({"kind":"MenuItem","id":"open","text":"Open","accelerator":"CmdOrCtrl+O"})");
  const auto check = new_entity(R"({"kind":"Check","id":"wrap","text":"Wrap","checked":true})");
  const auto icon = new_entity(R"({"kind":"Icon","id":"star","text":"Star","icon":"starred"})");
  const auto copy = new_entity(R"({"kind":"Predefined","item":"Copy"})");
  // A predefined item given text shows that text instead of its standard label.
  const auto zoom = new_entity(R"({"kind":"Predefined","item":"Maximize","text":"Zoom"})");
  // Ctrl+Nope+X does not parse, yet the item is still made, only without an accelerator.
  const auto bad = new_entity(R"({"kind":"MenuItem","id":"bad","text":"Bad","accelerator":"Ctrl+Nope+X"})");
  install({item, check, icon, copy, zoom, bad});
  const auto items = shown();
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].kind, MenuItemKind::custom);
  EXPECT_EQ(items[0].accelerator, "CmdOrCtrl+O");
  EXPECT_EQ(items[1].kind, MenuItemKind::check);
  EXPECT_TRUE(items[1].checked);
  EXPECT_EQ(items[2].icon, "starred");
  EXPECT_EQ(items[3].predefined, PredefinedItem::copy);
  EXPECT_EQ(items[3].text, "Copy") << "the standard label";
  EXPECT_EQ(items[4].text, "Zoom");
  EXPECT_EQ(items[5].accelerator, std::nullopt) << "an accelerator that does not parse is dropped";

  // items answers each child as [rid, kind] in order, with both predefined items reported as
  // Predefined.
  EXPECT_EQ(call("items", R"({"rid":)" + submenu + "}").json,
            "[[" + item + R"(,"MenuItem"],[)" + check + R"(,"Check"],[)" + icon + R"(,"Icon"],[)" + copy +
                R"(,"Predefined"],[)" + zoom + R"(,"Predefined"],[)" + bad + R"(,"MenuItem"]])");
  // get, asked on the bar, finds an item held in the bar's submenu by its id, and answers null
  // when no item has that id.
  EXPECT_EQ(call("get", R"({"rid":)" + bar + R"(,"id":"wrap"})").json, "[" + check + R"(,"Check"])");
  EXPECT_EQ(call("get", R"({"rid":)" + bar + R"(,"id":"none"})").json, "null");

  // By the time pump returns, both ids have reached the handler, in the order the items were
  // chosen.
  app->runtime().choose_menu_item("open");
  app->runtime().choose_menu_item("wrap");
  app->runtime().pump();
  EXPECT_EQ(chosen, (std::vector<std::string>{"open", "wrap"}));
  // wrap started checked, so one choice leaves it unchecked.
  EXPECT_EQ(call("is_checked", R"({"rid":)" + check + "}").json, "false") << "choosing a check item toggles it";
}

TEST_F(MenuArea, ChangesReachTheShownBar) {
  const auto a = new_entity(R"({"kind":"MenuItem","id":"a","text":"A"})");
  const auto b = new_entity(R"({"kind":"Check","id":"b","text":"B"})");
  const auto c = new_entity(R"({"kind":"MenuItem","id":"c","text":"C"})");
  install({a});
  struct Step {
    std::string command;
    std::string args;
    std::string answer;
  };
  // After append b and prepend c the submenu holds c,a,b. remove_at 0 answers the removed c as
  // [rid, kind], and insert puts c back at position 1, giving a,c,b. remove takes b and answers
  // it, and remove_at past the end answers null rather than failing, which leaves a,c.
  const std::vector<Step> steps = {
      {"set_text", R"({"rid":)" + a + R"(,"text":"A2"})", "null"},
      {"text", R"({"rid":)" + a + "}", R"("A2")"},
      {"set_enabled", R"({"rid":)" + a + R"(,"enabled":false})", "null"},
      {"is_enabled", R"({"rid":)" + a + "}", "false"},
      {"set_checked", R"({"rid":)" + b + R"(,"checked":true})", "null"},
      {"is_checked", R"({"rid":)" + b + "}", "true"},
      {"append", R"({"rid":)" + submenu + R"(,"items":[)" + b + "]}", "null"},
      {"prepend", R"({"rid":)" + submenu + R"(,"items":[)" + c + "]}", "null"},
      {"remove_at", R"({"rid":)" + submenu + R"(,"position":0})", "[" + c + R"(,"MenuItem"])"},
      {"insert", R"({"rid":)" + submenu + R"(,"items":[)" + c + R"(],"position":1})", "null"},
      {"remove", R"({"rid":)" + submenu + R"(,"item":)" + b + "}", "[" + b + R"(,"Check"])"},
      {"remove_at", R"({"rid":)" + submenu + R"(,"position":9})", "null"},
  };
  // Setters and insertions answer null; each answer is compared as the call's JSON text.
  for (const Step& step : steps) EXPECT_EQ(call(step.command, step.args).json, step.answer) << step.command;
  const auto items = shown();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "A2");
  EXPECT_FALSE(items[0].enabled);
  EXPECT_EQ(items[1].id, "c");
}

TEST_F(MenuArea, RefusesWhatCannotBeAMenu) {
  const auto item = new_entity(R"({"kind":"MenuItem","id":"a","text":"A"})");
  const auto outer = new_entity(R"({"kind":"Submenu","text":"Outer"})");
  const auto inner = new_entity(R"({"kind":"Submenu","text":"Inner","items":[)" + outer + "]}");
  // Refused calls are: a submenu that would end up inside itself through inner, appending to a
  // plain item, an unknown kind or predefined name, and an unknown rid. Also refused are a submenu
  // as the application menu, set_checked on a non-check item and a non-boolean enabled.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"append", R"({"rid":)" + outer + R"(,"items":[)" + inner + "]}"},  // would hold itself
      {"append", R"({"rid":)" + item + R"(,"items":[)" + outer + "]}"},
      {"new", R"({"kind":"Widget"})"},
      {"new", R"({"kind":"Predefined","item":"Teleport"})"},
      {"text", R"({"rid":999})"},
      {"set_as_app_menu", R"({"rid":)" + outer + "}"},
      {"set_checked", R"({"rid":)" + item + R"(,"checked":true})"},
      {"set_enabled", R"({"rid":)" + item + R"(,"enabled":"yes"})"},
  };
  for (const auto& [command, args] : refused) EXPECT_FALSE(call(command, args).ok) << command << " " << args;
  // The rejection text names the argument, the command and the type mismatch.
  EXPECT_EQ(call("set_enabled", R"({"rid":)" + item + R"(,"enabled":"yes"})").json,
            R"("invalid args `enabled` for command `set_enabled`: invalid type: string \"yes\", expected a boolean")");
}

TEST_F(MenuArea, MacOnlyCommandsAnswerNullAndTheDefaultBarCanBeRemade) {
  const auto item = new_entity(R"({"kind":"Submenu","text":"Help"})");
  // Both commands answer null on this runtime.
  EXPECT_EQ(call("set_as_help_menu_for_nsapp", R"({"rid":)" + item + "}").json, "null");
  EXPECT_EQ(call("set_as_windows_menu_for_nsapp", R"({"rid":)" + item + "}").json, "null");
  // create_default builds a default menu and answers its id first in an array, as new does.
  const auto made = call("create_default", "{}");
  ASSERT_TRUE(made.ok);
  const auto rid = std::to_string(parse_json(made.json).value()[0].get<std::uint32_t>());
  ASSERT_TRUE(call("set_as_app_menu", R"({"rid":)" + rid + "}").ok);
  // Installing the default menu logs a line listing its top-level entries.
  EXPECT_EQ(app->runtime().log().back(), "menu: Corvane|Edit|Window");
  // A popup of the submenu at x 10, y 20 is logged against the main window, with the coordinates
  // in six-decimal form.
  ASSERT_TRUE(call("popup", R"({"rid":)" + item + R"(,"x":10,"y":20})").ok);
  EXPECT_EQ(app->runtime().log().back(), "popup main:  at 10.000000,20.000000");
}

}  // namespace
}  // namespace trellis
