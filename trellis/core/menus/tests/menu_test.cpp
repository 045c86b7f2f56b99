#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "test_context.hpp"
#include "trellis/command_task.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/menu.hpp"

namespace trellis {
namespace {

using headless::Call;
using headless::HeadlessApp;
using headless::json_payload;

TEST(Accelerator, ReadsModifiersThenOneKey) {
  struct Case {
    const char* text;
    bool parses;
    bool primary = false;
    bool shift = false;
    AcceleratorKey key = {};
  };
  const Case cases[] = {
      {"CmdOrCtrl+,", true, true, false, ','},
      {"CmdOrCtrl+R", true, true, false, 'r'},  // either case names the letter's key
      {"Ctrl+Shift+F5", true, true, true, FunctionKey{5}},
      {"CmdOrCtrl++", true, true, false, '+'},
      {"CmdOrCtrl+Plus", true, true, false, '+'},
      {"Enter", true, false, false, NamedKey::enter},
      {"return", true, false, false, NamedKey::enter},
      {"Esc", true, false, false, NamedKey::escape},
      {"Shift+Space", true, false, true, ' '},
      {"", false},
      {"CmdOrCtrl+", false},
      {"Ctrl+Q+W", false},
      {"Hyper+Q", false},
      {"CmdOrCtrl+F25", false},
      {"CmdOrCtrl+F0", false},
      {"CmdOrCtrl+Comma Dot", false},
  };
  for (const Case& row : cases) {
    const auto parsed = parse_accelerator(row.text);
    ASSERT_EQ(parsed.has_value(), row.parses) << row.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->primary, row.primary) << row.text;
    EXPECT_EQ(parsed->shift, row.shift) << row.text;
    EXPECT_EQ(parsed->key, row.key) << row.text;
    EXPECT_EQ(parsed->text, row.text) << "kept as written";
  }
}

// The page's menu commands on the headless runtime; new_entity() gives the resource id.
class MenuArea : public ::testing::Test {
 protected:
  void SetUp() override {
    AppBuilder builder = testing::builder_with_areas();
    builder.on_menu_event(
        [this](const AppHandle&, const MenuEvent& event) { chosen.push_back(event.id); });
    auto started = HeadlessApp::start(std::move(builder), testing::context_with_main_window());
    ASSERT_TRUE(started) << started.error().text();
    app.emplace(std::move(*started));
  }
  InvokeResponse call(const std::string& command, const std::string& args) {
    return app->call(Call{"plugin:menu|" + command, json_payload(args)});
  }
  std::string new_entity(const std::string& args) {
    const auto answer = call("new", args);
    EXPECT_TRUE(answer.ok) << args << ": " << answer.json;
    return std::to_string(parse_json(answer.json).value()[0].get<std::uint32_t>());
  }
  // A bar with one submenu "Page" holding the items, installed as the application menu.
  void install(const std::vector<std::string>& items) {
    std::string list;
    for (const auto& rid : items) list += (list.empty() ? "" : ",") + rid;
    submenu = new_entity(R"({"kind":"Submenu","text":"Page","items":[)" + list + "]}");
    bar = new_entity(R"({"kind":"Menu","items":[)" + submenu + "]}");
    ASSERT_TRUE(call("set_as_app_menu", R"({"rid":)" + bar + "}").ok);
  }
  std::vector<MenuItem> shown() { return app->runtime().menu().value().items.at(0).items; }
  // The refusal a rejected call answers with, or "" when the call succeeded.
  std::string refusal(const std::string& command, const std::string& args) {
    const auto answer = call(command, args);
    return answer.ok ? "" : parse_json(answer.json).value().get<std::string>();
  }

  std::optional<HeadlessApp> app;
  std::vector<std::string> chosen;
  std::string submenu;
  std::string bar;
};

TEST_F(MenuArea, MakesEveryKindAndInstallsAPageMadeBar) {
  const auto item =
      new_entity(R"({"kind":"MenuItem","id":"open","text":"Open","accelerator":"CmdOrCtrl+O"})");
  const auto check = new_entity(R"({"kind":"Check","id":"wrap","text":"Wrap","checked":true})");
  const auto icon = new_entity(R"({"kind":"Icon","id":"star","text":"Star","icon":"starred"})");
  const auto copy = new_entity(R"({"kind":"Predefined","item":"Copy"})");
  const auto zoom = new_entity(R"({"kind":"Predefined","item":"Maximize","text":"Zoom"})");
  const auto bad =
      new_entity(R"({"kind":"MenuItem","id":"bad","text":"Bad","accelerator":"Ctrl+Nope+X"})");
  install({item, check, icon, copy, zoom, bad});
  const auto items = shown();
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].kind, MenuKind::item);
  EXPECT_EQ(items[0].accelerator, parse_accelerator("CmdOrCtrl+O"));
  EXPECT_EQ(items[1].kind, MenuKind::check);
  EXPECT_TRUE(items[1].checked);
  EXPECT_EQ(items[2].icon, "starred");
  EXPECT_EQ(items[3].predefined, PredefinedItem::copy);
  EXPECT_EQ(items[3].text, "Copy") << "the standard label";
  EXPECT_EQ(items[4].text, "Zoom");
  EXPECT_EQ(items[5].accelerator, std::nullopt) << "an accelerator that does not parse is dropped";

  EXPECT_EQ(call("items", R"({"rid":)" + submenu + "}").json,
            "[[" + item + R"(,"MenuItem"],[)" + check + R"(,"Check"],[)" + icon + R"(,"Icon"],[)" +
                copy + R"(,"Predefined"],[)" + zoom + R"(,"Predefined"],[)" + bad +
                R"(,"MenuItem"]])");
  EXPECT_EQ(call("get", R"({"rid":)" + bar + R"(,"id":"wrap"})").json,
            "[" + check + R"(,"Check"])");
  EXPECT_EQ(call("get", R"({"rid":)" + bar + R"(,"id":"none"})").json, "null");

  app->runtime().choose_menu_item("open");
  app->runtime().choose_menu_item("wrap");
  app->runtime().pump();
  EXPECT_EQ(chosen, (std::vector<std::string>{"open", "wrap"}));
  EXPECT_EQ(call("is_checked", R"({"rid":)" + check + "}").json, "false")
      << "choosing a check item toggles it";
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
  for (const Step& step : steps)
    EXPECT_EQ(call(step.command, step.args).json, step.answer) << step.command;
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
  for (const auto& [command, args] : refused)
    EXPECT_FALSE(call(command, args).ok) << command << " " << args;
  EXPECT_EQ(
      call("set_enabled", R"({"rid":)" + item + R"(,"enabled":"yes"})").json,
      R"("invalid args `enabled` for command `set_enabled`: invalid type: string \"yes\", expected a boolean")");
}

TEST_F(MenuArea, MacOnlyCommandsAnswerNullAndTheDefaultBarCanBeRemade) {
  const auto item = new_entity(R"({"kind":"Submenu","text":"Help"})");
  EXPECT_EQ(call("set_as_help_menu_for_nsapp", R"({"rid":)" + item + "}").json, "null");
  EXPECT_EQ(call("set_as_windows_menu_for_nsapp", R"({"rid":)" + item + "}").json, "null");
  const auto made = call("create_default", "{}");
  ASSERT_TRUE(made.ok);
  const auto rid = std::to_string(parse_json(made.json).value()[0].get<std::uint32_t>());
  ASSERT_TRUE(call("set_as_app_menu", R"({"rid":)" + rid + "}").ok);
  EXPECT_EQ(app->runtime().log().back(), "menu: Corvane|Edit|Window");
  ASSERT_TRUE(call("popup", R"({"rid":)" + item + R"(,"x":10,"y":20})").ok);
  EXPECT_EQ(app->runtime().log().back(), "popup main:  at 10.000000,20.000000");
}

std::size_t items_below(const std::vector<MenuItem>& items) {
  std::size_t count = items.size();
  for (const MenuItem& item : items) count += items_below(item.items);
  return count;
}

// Every way a page might put one entity twice below a menu, each repeated level upon level as a
// tower in which every level would double what the menu shows. Each attempt is refused, so what
// is built stays one path per entity, and every command that walks it finishes; had one attempt
// in a level gone through, the tower would show 2^30 items or more.
TEST_F(MenuArea, NoRouteShowsAnEntityTwiceBelowOneMenu) {
  const std::string twice = "an item can appear only once in a menu";
  struct Route {
    const char* name;
    int levels;  // submenus each step adds below the top
    std::size_t entities_per_step;
    // Makes the next level over `below`, checking that its attempt to repeat is refused.
    std::function<std::string(const std::string& below)> step;
  };
  const Route routes[] = {
      {"twice in the items of a new submenu", 1, 1,
       [&](const std::string& below) {
         EXPECT_EQ(refusal("new", R"({"kind":"Submenu","items":[)" + below + "," + below + "]}"),
                   twice);
         return new_entity(R"({"kind":"Submenu","items":[)" + below + "]}");
       }},
      {"appended again to the submenu that holds it", 1, 1,
       [&](const std::string& below) {
         const auto next = new_entity(R"({"kind":"Submenu","items":[)" + below + "]}");
         EXPECT_EQ(refusal("append", R"({"rid":)" + next + R"(,"items":[)" + below + "]}"), twice);
         return next;
       }},
      {"two submenus that each hold it, put into one", 2, 2,
       [&](const std::string& below) {
         const auto left = new_entity(R"({"kind":"Submenu","items":[)" + below + "]}");
         const auto right = new_entity(R"({"kind":"Submenu","items":[)" + below + "]}");
         EXPECT_EQ(refusal("new", R"({"kind":"Submenu","items":[)" + left + "," + right + "]}"),
                   twice);
         return new_entity(R"({"kind":"Submenu","items":[)" + left + "]}");
       }},
      {"into an empty submenu beside the one that holds it", 2, 3,
       [&](const std::string& below) {
         const auto empty = new_entity(R"({"kind":"Submenu"})");
         const auto holder = new_entity(R"({"kind":"Submenu","items":[)" + below + "]}");
         const auto next =
             new_entity(R"({"kind":"Submenu","items":[)" + empty + "," + holder + "]}");
         EXPECT_EQ(refusal("append", R"({"rid":)" + empty + R"(,"items":[)" + below + "]}"), twice);
         return next;
       }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    const auto leaf = new_entity(R"({"kind":"Check","id":"leaf","text":"Leaf"})");
    std::string top = leaf;
    const int steps = 60 / route.levels;
    for (int i = 0; i < steps; ++i) top = route.step(top);
    const auto bar = new_entity(R"({"kind":"Menu","items":[)" + top + "]}");

    const auto leaf_reference = "[" + leaf + R"(,"Check"])";
    struct Step {
      std::string command;
      std::string args;
      std::string answer;
    };
    const std::vector<Step> steps_run = {
        {"set_as_app_menu", R"({"rid":)" + bar + "}", ""},
        {"set_as_window_menu", R"({"rid":)" + bar + "}", ""},
        {"popup", R"({"rid":)" + top + "}", "null"},
        {"get", R"({"rid":)" + bar + R"(,"id":"leaf"})", leaf_reference},
        {"get", R"({"rid":)" + bar + R"(,"id":"none"})", "null"},
        {"set_checked", R"({"rid":)" + leaf + R"(,"checked":true})", "null"},
        {"is_checked", R"({"rid":)" + leaf + "}", "true"},
    };
    for (const Step& step : steps_run) {
      const auto answer = call(step.command, step.args);
      EXPECT_TRUE(answer.ok) << step.command << ": " << answer.json;
      if (!step.answer.empty()) {
        EXPECT_EQ(answer.json, step.answer) << step.command;
      }
    }
    EXPECT_EQ(items_below(app->runtime().menu().value().items), steps * route.entities_per_step + 1)
        << "the bar shows each entity once";
    EXPECT_EQ(items_below(app->runtime().window_menu("main").value().items),
              steps * route.entities_per_step + 1);

    app->runtime().choose_menu_item("leaf");
    app->runtime().pump();
    EXPECT_EQ(call("is_checked", R"({"rid":)" + leaf + "}").json, "false")
        << "shown in the application menu and the window's, the item still toggles once";
    const auto items = parse_json(call("items", R"({"rid":)" + top + "}").json).value();
    const auto first = std::to_string(items.at(0).at(0).get<std::uint32_t>());
    EXPECT_EQ(refusal("remove", R"({"rid":)" + top + R"(,"item":)" + first + "}"), "");
  }
}

// Sharing across separate menus stays: the same entity in the bar and in a menu that pops up. It
// never comes twice below one menu, and taking it out of a menu frees it for another place.
TEST_F(MenuArea, AnEntityMaySitInSeveralMenusButOnceBelowEach) {
  const std::string twice = "an item can appear only once in a menu";
  const auto wrap = new_entity(R"({"kind":"Check","id":"wrap","text":"Wrap"})");
  const auto edit = new_entity(R"({"kind":"Submenu","text":"Edit","items":[)" + wrap + "]}");
  const auto context = new_entity(R"({"kind":"Submenu","text":"Context","items":[)" + wrap + "]}");
  const auto bar = new_entity(R"({"kind":"Menu","items":[)" + edit + "]}");
  const auto spare = new_entity(R"({"kind":"Submenu","text":"Spare"})");
  const auto item = new_entity(R"({"kind":"MenuItem","id":"y","text":"Y"})");
  const auto holder =
      new_entity(R"({"kind":"Submenu","text":"Holder","items":[)" + spare + "," + item + "]}");
  struct Step {
    std::string command;
    std::string args;
    std::string refused;  // "" for a step that goes through
  };
  const std::vector<Step> steps = {
      {"set_as_app_menu", R"({"rid":)" + bar + "}", ""},
      {"popup", R"({"rid":)" + context + "}", ""},
      {"append", R"({"rid":)" + bar + R"(,"items":[)" + context + "]}", twice},
      {"remove", R"({"rid":)" + edit + R"(,"item":)" + wrap + "}", ""},
      {"append", R"({"rid":)" + bar + R"(,"items":[)" + context + "]}", ""},
      {"append", R"({"rid":)" + edit + R"(,"items":[)" + wrap + "]}", twice},
      {"remove_at", R"({"rid":)" + bar + R"(,"position":1})", ""},
      {"append", R"({"rid":)" + edit + R"(,"items":[)" + wrap + "]}", ""},
      // Out of the holder, the spare submenu may take what the holder still holds.
      {"append", R"({"rid":)" + spare + R"(,"items":[)" + item + "]}", twice},
      {"remove", R"({"rid":)" + holder + R"(,"item":)" + spare + "}", ""},
      {"append", R"({"rid":)" + spare + R"(,"items":[)" + item + "]}", ""},
      {"set_as_window_menu", R"({"rid":)" + bar + "}", ""},
  };
  for (const Step& step : steps)
    EXPECT_EQ(refusal(step.command, step.args), step.refused) << step.command << " " << step.args;
  EXPECT_EQ(items_below(app->runtime().menu().value().items), 2u) << "Edit and Wrap";
  app->runtime().choose_menu_item("wrap");
  app->runtime().pump();
  EXPECT_EQ(call("is_checked", R"({"rid":)" + wrap + "}").json, "true")
      << "in the application menu and the window's, chosen once, toggled once";
}

// A chain of submenus ten thousand deep stops at the bound: every level past it is refused with
// the same text, and the application goes on. The long chain goes through the operation that the
// page's `new` calls (ten thousand calls through the bridge are too slow for a sanitizer build);
// the page's own commands are then tried past the bound, building up and building down.
TEST_F(MenuArea, MenusNestNoDeeperThanTheBound) {
  const std::string too_deep =
      "menus cannot nest more than " + std::to_string(max_menu_depth) + " levels deep";
  {
    MenuRef top = create_submenu(app->handle(), "0", true, {}).value();
    std::size_t levels = 1;
    for (int i = 1; i < 10'000; ++i) {
      auto next = create_submenu(app->handle(), "n", true, {top});
      if (next) {
        top = *next;
        ++levels;
        continue;
      }
      ASSERT_EQ(next.error().text(), too_deep) << "at " << i;
    }
    EXPECT_EQ(levels, max_menu_depth);
    EXPECT_EQ(create_menu_bar(app->handle(), {top}).error().text(), too_deep);
    EXPECT_TRUE(popup_menu(app->handle(), "main", top, std::nullopt));
  }

  for (const bool from_the_top : {false, true}) {
    SCOPED_TRACE(from_the_top ? "the page, down from the top" : "the page, up from the bottom");
    std::string top = new_entity(R"({"kind":"Submenu","text":"0"})");
    std::string end = top;
    std::size_t levels = 1;
    for (std::size_t i = 1; i < max_menu_depth + 16; ++i) {
      std::string refusal_text;
      if (from_the_top) {
        const auto next = new_entity(R"({"kind":"Submenu","text":"n"})");
        refusal_text = refusal("append", R"({"rid":)" + end + R"(,"items":[)" + next + "]}");
        if (refusal_text.empty()) end = next;
      } else {
        const auto answer = call("new", R"({"kind":"Submenu","text":"n","items":[)" + top + "]}");
        if (answer.ok)
          top = std::to_string(parse_json(answer.json).value()[0].get<std::uint32_t>());
        refusal_text = answer.ok ? "" : parse_json(answer.json).value().get<std::string>();
      }
      if (refusal_text.empty()) {
        ++levels;
      } else {
        ASSERT_EQ(refusal_text, too_deep) << "at " << i;
      }
    }
    EXPECT_EQ(levels, max_menu_depth);
    EXPECT_EQ(refusal("new", R"({"kind":"Menu","items":[)" + top + "]}"), too_deep)
        << "a bar is a level too";

    const auto item = new_entity(R"({"kind":"MenuItem","id":"deep","text":"Deep"})");
    EXPECT_EQ(refusal("append", R"({"rid":)" + end + R"(,"items":[)" + item + "]}"), "")
        << "items are no level";
    EXPECT_EQ(call("get", R"({"rid":)" + top + R"(,"id":"deep"})").json,
              "[" + item + R"(,"MenuItem"])");
    EXPECT_EQ(refusal("popup", R"({"rid":)" + top + "}"), "");
  }
}

// A menu that would hold itself, straight or through others, is refused as before.
TEST_F(MenuArea, RefusesAMenuThatWouldHoldItself) {
  const auto outer = new_entity(R"({"kind":"Submenu","text":"Outer"})");
  const auto middle = new_entity(R"({"kind":"Submenu","text":"Middle","items":[)" + outer + "]}");
  const auto inner = new_entity(R"({"kind":"Submenu","text":"Inner","items":[)" + middle + "]}");
  for (const auto& held : {outer, middle, inner}) {
    EXPECT_EQ(refusal("append", R"({"rid":)" + outer + R"(,"items":[)" + held + "]}"),
              "a menu cannot contain itself")
        << held;
  }
  EXPECT_EQ(call("items", R"({"rid":)" + outer + "}").json, "[]");
}

// An entity has one resource id, whichever command names it, and no two share one; an item made
// without an id is known by a number taken for it, which no entity's resource id repeats.
TEST_F(MenuArea, AnEntityHasOneResourceIdWhereverThePageMeetsIt) {
  const auto open = new_entity(R"({"kind":"MenuItem","id":"open","text":"Open"})");
  const auto plain = parse_json(call("new", R"({"kind":"MenuItem","text":"Plain"})").json).value();
  const auto plain_rid = std::to_string(plain[0].get<std::uint32_t>());
  const auto plain_id = plain[1].get<std::string>();
  const auto page =
      new_entity(R"({"kind":"Submenu","text":"Page","items":[)" + open + "," + plain_rid + "]}");
  const auto page_bar = new_entity(R"({"kind":"Menu","items":[)" + page + "]}");
  EXPECT_EQ(call("items", R"({"rid":)" + page + "}").json,
            "[[" + open + R"(,"MenuItem"],[)" + plain_rid + R"(,"MenuItem"]])");
  EXPECT_EQ(call("get", R"({"rid":)" + page_bar + R"(,"id":")" + plain_id + R"("})").json,
            "[" + plain_rid + R"(,"MenuItem"])");

  // The framework's own bar gets a resource id when the page first meets it, and keeps it.
  const auto framework_bar =
      std::to_string(parse_json(call("set_as_app_menu", R"({"rid":)" + page_bar + "}").json)
                         .value()[0]
                         .get<int>());
  EXPECT_EQ(call("set_as_app_menu", R"({"rid":)" + framework_bar + "}").json,
            "[" + page_bar + R"(,"Menu"])");
  EXPECT_EQ(call("set_as_app_menu", R"({"rid":)" + page_bar + "}").json,
            "[" + framework_bar + R"(,"Menu"])");

  // Taken out of its menu, an item keeps its resource id.
  EXPECT_EQ(call("remove", R"({"rid":)" + page + R"(,"item":)" + open + "}").json,
            "[" + open + R"(,"MenuItem"])");
  EXPECT_EQ(call("text", R"({"rid":)" + open + "}").json, R"("Open")");

  const auto made_later = new_entity(R"({"kind":"Menu"})");
  const auto default_bar = call("create_default", "{}").json;
  const std::set<std::string> ids{
      open,     plain_rid,     plain_id,   page,
      page_bar, framework_bar, made_later, default_bar.substr(1, default_bar.find(',') - 1)};
  EXPECT_EQ(ids.size(), 8u) << "every number is given out once";
}

// An application whose own command `task` runs `body` as a command task, off the main thread.
AppBuilder with_task_command(std::function<void(const AppHandle&)> body) {
  AppBuilder builder;
  builder.invoke_handler([body = std::move(body)](Invocation& invocation) {
    if (invocation.command != "task") return false;
    spawn_command_task("app", invocation, [body](const CommandCall& call) {
      body(call.webview.app);
      return InvokeResponse::resolve("null");
    });
    return true;
  });
  return builder;
}

// Runs `scenario` on a thread of its own. One that does not end fails the test instead of hanging
// it, and its thread is left behind, stuck.
void ends_or_fails(std::function<void()> scenario) {
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> done = ended->get_future();
  std::thread runner([ended, scenario = std::move(scenario)] {
    scenario();
    ended->set_value();
  });
  if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    runner.detach();
    FAIL() << "the scenario did not end";
  }
  runner.join();
}

// The main thread waits for the command tasks when the application shuts down; a task that is
// waiting for the main thread to carry out a menu operation, or that asks for one after that,
// is refused and ends.
TEST(MenuFromATask, ATaskChangingAMenuEndsWhenTheApplicationShutsDown) {
  ends_or_fails([] {
    // Written by the task, read once the shutdown has waited for it.
    auto outcomes = std::make_shared<std::vector<std::string>>();
    {
      auto app = HeadlessApp::start(with_task_command([outcomes](const AppHandle& app) {
                                      auto item = create_menu_item(app, "late", "Late", true, {});
                                      outcomes->push_back(item ? "made" : item.error().text());
                                      auto bar = create_menu_bar(app, {});
                                      outcomes->push_back(bar ? "made" : bar.error().text());
                                    }),
                                    testing::context_with_main_window());
      ASSERT_TRUE(app) << app.error().text();
      app->runtime().pump();
      auto answer = app->invoke(Call{"task"});
      app->runtime().wait_for_work();  // the task's first operation, waiting for the main thread
      // The application shuts down here.
    }
    EXPECT_EQ(*outcomes, (std::vector<std::string>(2, "the application is shutting down")));
  });
}

// An append asked from another thread puts the item at the end of the menu as it stands when
// the main thread carries it out, whatever the main thread did to the menu in between.
TEST(MenuFromATask, AnAppendFromATaskLandsAtTheEndOfTheMenu) {
  MenuRef menu;
  MenuRef late;
  auto app = HeadlessApp::start(
      with_task_command([&](const AppHandle& app) { (void)append_menu_item(app, menu, late); }),
      testing::context_with_main_window());
  ASSERT_TRUE(app) << app.error().text();
  const AppHandle handle = app->handle();
  menu = create_submenu(handle, "Page", true, {}).value();
  late = create_menu_item(handle, "late", "Late", true, {}).value();
  app->runtime().pump();
  auto answer = app->invoke(Call{"task"});
  app->runtime().wait_for_work();
  for (const char* id : {"a", "b"})
    ASSERT_TRUE(append_menu_item(handle, menu, create_menu_item(handle, id, id, true, {}).value()));
  EXPECT_TRUE(app->wait(answer).ok);
  std::vector<std::string> ids;
  for (const MenuRef& item : menu->items()) ids.push_back(item->id());
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "late"}));
}

}  // namespace
}  // namespace trellis
