#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "trellis/headless/headless_runtime.hpp"

namespace trellis::headless {
namespace {

using Operation = HeadlessWindow::Operation;

// Each operation a test can make fail, and a call of it that gives its error text, if any.
struct OperationCase {
  Operation operation;
  std::function<std::optional<std::string>(HeadlessWindow&)> call;
};

template <class Result>
std::optional<std::string> error_text(const Result& result) {
  if (result) return std::nullopt;
  return result.error().text();
}

const std::vector<OperationCase> operation_cases = {
    {Operation::unminimize, [](HeadlessWindow& w) { return error_text(w.unminimize()); }},
    {Operation::show, [](HeadlessWindow& w) { return error_text(w.show()); }},
    {Operation::set_focus, [](HeadlessWindow& w) { return error_text(w.set_focus()); }},
    {Operation::eval, [](HeadlessWindow& w) { return error_text(w.eval("1")); }},
    {Operation::reload, [](HeadlessWindow& w) { return error_text(w.reload()); }},
    {Operation::set_theme, [](HeadlessWindow& w) { return error_text(w.set_theme(Theme::dark)); }},
    {Operation::callback, [](HeadlessWindow& w) { return error_text(w.run_callback(3, "null")); }},
    {Operation::toggle_maximize, [](HeadlessWindow& w) { return error_text(w.toggle_maximize()); }},
    {Operation::toggle_devtools, [](HeadlessWindow& w) { return error_text(w.toggle_devtools()); }},
    {Operation::describe, [](HeadlessWindow& w) { return error_text(w.describe()); }},
};

// One operation made to fail fails with its text every time from then on and leaves no entry in
// the log; every other operation of the window goes on as before.
TEST(HeadlessWindow, AnOperationMadeToFailFailsFromThenOnAndTheOthersGoOn) {
  for (const OperationCase& failing : operation_cases) {
    const std::string name(HeadlessWindow::operation_name(failing.operation));
    SCOPED_TRACE(name);
    HeadlessRuntime runtime;
    WindowRequest request;
    request.url = "trellis://localhost/";
    auto created = runtime.create_window(std::move(request));
    ASSERT_TRUE(created);
    HeadlessWindow& window = *runtime.window("main");
    window.fail_from_now_on(failing.operation, name + " refused");
    for (int round = 0; round < 2; ++round) {
      for (const OperationCase& other : operation_cases) {
        const std::string other_name(HeadlessWindow::operation_name(other.operation));
        const auto before = runtime.log().size();
        const auto error = other.call(window);
        if (other.operation == failing.operation) {
          EXPECT_EQ(error, name + " refused");
          EXPECT_EQ(runtime.log().size(), before);
        } else {
          EXPECT_EQ(error, std::nullopt) << other_name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace trellis::headless
