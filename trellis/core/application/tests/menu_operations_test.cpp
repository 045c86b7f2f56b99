#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "test_context.hpp"
#include "trellis/command_task.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/menu_operations.hpp"

namespace trellis {
namespace {

using headless::Call;
using headless::HeadlessApp;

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
