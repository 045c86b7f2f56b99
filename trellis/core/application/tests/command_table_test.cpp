/*
 * Tests handle_from_table against probe_table. The suite is instantiated once for each Runs value,
 * so every row is checked both when answered at once and when run on a task. call puts a promise
 * behind the invocation's Responder that records the response and the answering thread. It checks
 * readiness right after handle_from_table returns, then waits up to ten seconds more when the call
 * was handled. The probe commands cover the order arguments are read in, the calling webview, a
 * body without arguments, a throwing body, an argument read on demand, and never_read, which
 * proves reading stops at the first failure.
 */
#include "trellis/command_table.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/headless/command_case.hpp"
#include "trellis/headless/headless_app.hpp"

namespace trellis {
namespace {

using headless::answers;
using headless::fails;

CommandAnswer pair(const AppHandle&, const std::string& first, std::uint32_t second) {
  return Json::array({first, second});
}

// Answers with the calling webview's window label and label, for example ["main","main-view"] from
// call.
CommandAnswer caller(const AppHandle&, const WebviewRef& webview) {
  return Json::array({webview.window_label, webview.label});
}

CommandAnswer nothing(const AppHandle&) {
  return nullptr;
}

CommandAnswer throws(const AppHandle&) {
  throw std::runtime_error("the body threw");
}

// `text` is read only when `read` is true.
CommandAnswer later(const AppHandle&, bool read, const Deferred<required_string<"text">>& text) {
  if (!read) return nullptr;
  auto value = text.read();
  if (!value) return std::unexpected(std::move(value.error()));
  return *value;
}

// A kind that must never be read: reading it throws.
struct never_read {
  static std::expected<int, CommandError> read(const CommandCall&) {
    throw std::logic_error("read past the first failure");
  }
};

// With a valid `first`, never_read throws, and the row expects that message as the failure, so an
// exception thrown while reading an argument is reported just as a throwing body's is.
CommandAnswer stops(const AppHandle&, const std::string&, int) {
  return nullptr;
}

// The same rows under either Runs value; call picks one by the test parameter.
template <Runs Where>
constexpr CommandEntry probe_table[] = {
    {"pair", Where, with_arguments<&pair, required_string<"first">, required_u32<"second">>},
    {"caller", Where, with_arguments<&caller, calling_webview>},
    {"nothing", Where, with_arguments<&nothing>},
    {"throws", Where, with_arguments<&throws>},
    {"later", Where,
     with_arguments<&later, required_bool<"read">, deferred<required_string<"text">>>},
    {"stops", Where, with_arguments<&stops, required_string<"first">, never_read>},
};

// One call through handle_from_table, and where and when it was answered.
struct Outcome {
  bool handled = false;
  InvokeResponse answer;
  // True when the answer was already ready the moment handle_from_table returned.
  bool answered_on_return = false;
  bool answered_on_calling_thread = false;
};

class CommandTable : public testing::TestWithParam<Runs> {
 protected:
  void SetUp() override {
    auto app = headless::HeadlessApp::build(AppBuilder());
    ASSERT_TRUE(app) << app.error().text();
    app_.emplace(std::move(*app));
  }

  Outcome call(std::string command, InvokeBody payload) {
    using Answered = std::pair<InvokeResponse, std::thread::id>;
    // The promise is shared so that the Responder, which may run on a task thread, keeps it alive
    // even after call has returned.
    auto answered = std::make_shared<std::promise<Answered>>();
    auto answer = answered->get_future();
    Invocation invocation{std::move(command),
                          std::move(payload),
                          WebviewRef{app_->handle(), "main", "main-view"},
                          {},
                          Responder([answered](InvokeResponse response) {
                            answered->set_value({std::move(response), std::this_thread::get_id()});
                          })};
    const auto table = GetParam() == Runs::at_once ? std::span(probe_table<Runs::at_once>)
                                                   : std::span(probe_table<Runs::on_a_task>);
    Outcome outcome;
    outcome.handled = handle_from_table("probe", table, invocation);
    // A zero-timeout poll right after the return, which tells whether the answer came
    // synchronously.
    outcome.answered_on_return =
        answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    // An invocation that was not handled is never waited for, and its answer stays default.
    if (!outcome.handled) return outcome;
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the call was not answered";
      return outcome;
    }
    auto [response, thread] = answer.get();
    outcome.answer = std::move(response);
    outcome.answered_on_calling_thread = thread == std::this_thread::get_id();
    return outcome;
  }

  std::optional<headless::HeadlessApp> app_;
};

struct RowCase {
  const char* command;
  const char* payload;  // JSON text
  InvokeResponse answer;
};

// Rows are read in order by one test, each checked under both Runs values.
const RowCase row_cases[] = {
    {"pair", R"({"first":"a","second":2})", answers(R"(["a",2])")},
    // The first argument that cannot be read is the one reported.
    {"pair", R"({"first":1,"second":-1})",
     fails(
         "invalid args `first` for command `pair`: invalid type: integer `1`, expected a string")},
    {"pair", R"({"first":"a","second":-1})",
     fails("invalid args `second` for command `pair`: invalid value: integer `-1`, expected u32")},
    {"stops", R"({})",
     fails("invalid args `first` for command `stops`: command stops missing required key first")},
    {"stops", R"({"first":"a"})", fails("read past the first failure")},
    {"caller", R"({})", answers(R"(["main","main-view"])")},
    // Without arguments nothing of the payload is looked at.
    {"nothing", R"("not an object")", answers("null")},
    {"throws", R"({})", fails("the body threw")},
    {"later", R"({"read":false,"text":5})", answers("null")},
    {"later", R"({"read":true,"text":"t"})", answers(R"("t")")},
    {"later", R"({"read":true})",
     fails("invalid args `text` for command `later`: command later missing required key text")},
};

TEST_P(CommandTable, AnswersEachRowWhereItsEntrySays) {
  const bool at_once = GetParam() == Runs::at_once;
  for (const RowCase& row : row_cases) {
    SCOPED_TRACE(std::string(row.command) + " " + row.payload);
    const Outcome outcome = call(row.command, headless::json_payload(row.payload));
    EXPECT_TRUE(outcome.handled);
    EXPECT_EQ(outcome.answer, row.answer);
    // On a task the answer must come from another thread; at once it must come from the calling
    // one.
    EXPECT_EQ(outcome.answered_on_calling_thread, at_once);
    if (at_once) {
      // Readiness on return is checked only for at_once, since a task may or may not have answered
      // by then.
      EXPECT_TRUE(outcome.answered_on_return);
    }
  }
}

TEST_P(CommandTable, ARawPayloadFailsOnlyTheCommandsThatReadArguments) {
  // A bytes payload fails only when a named key is read; a command with no arguments still answers
  // null.
  EXPECT_EQ(call("nothing", RawBytes{1, 2}).answer, answers("null"));
  EXPECT_EQ(call("pair", RawBytes{1, 2}).answer,
            fails("invalid args `first` for command `pair`: command pair expected a value for key "
                  "first but the IPC call used a bytes payload"));
}

TEST_P(CommandTable, ANameMatchesOnlyWhole) {
  // Matching is exact and case-sensitive, so a prefix, an extension, a different case, a trailing
  // space and the empty name all miss.
  for (const char* name : {"pai", "pairs", "Pair", "pair ", ""}) {
    SCOPED_TRACE(name);
    const Outcome outcome = call(name, Json::object());
    EXPECT_FALSE(outcome.handled);
    EXPECT_FALSE(outcome.answered_on_return) << "the invocation is left to the caller";
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, CommandTable, testing::Values(Runs::at_once, Runs::on_a_task),
                         [](const auto& info) {
                           return info.param == Runs::at_once ? "AtOnce" : "OnATask";
                         });

}  // namespace
}  // namespace trellis
