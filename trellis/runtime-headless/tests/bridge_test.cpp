/*
 * Exercises the command bridge through a headless app. A plugin named probe serves a small command
 * table plus two keys that fail inside the handler, and an application handler claims one bare
 * command. Calls are made one at a time or queued concurrently, and the tests check the exact
 * answer each key produces. The tests also cover request-body parsing and a responder that answers
 * only once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/invoke_body.hpp"

namespace trellis {
namespace {

using headless::Call;
using headless::HeadlessApp;

// No state of this type is ever registered, so requesting it fails inside the task.
struct Missing {};

// An absent days argument is answered as JSON null.
CommandAnswer echo_days(const AppHandle&, std::optional<std::uint32_t> days) {
  return Json{{"days", days ? Json(*days) : Json()}};
}

CommandAnswer needs_missing_state(const AppHandle& app) {
  (void)app.state<Missing>();
  return Json();
}

constexpr CommandEntry probe_table[] = {
    {"echo_days", Runs::on_a_task, with_arguments<&echo_days, optional_u32<"days">>},
    {"needs_missing_state", Runs::on_a_task, with_arguments<&needs_missing_state>},
};

Plugin probe_plugin() {
  return PluginBuilder("probe")
      .invoke_handler([](Invocation& invocation) {
        // "throws" escapes the handler with an exception; "drops" claims the call but lets the
        // moved invocation go out of scope unanswered.
        if (invocation.command == "throws") throw std::runtime_error("handler blew up");
        if (invocation.command == "drops") {
          Invocation dropped = std::move(invocation);  // handled, but never answered
          return true;
        }
        return handle_from_table("probe", probe_table, invocation);
      })
      .build()
      .value();
}

class BridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    AppBuilder builder;
    // Returning false for every other command sends bare keys this handler does not claim on to
    // the not-found answer.
    builder.plugin(probe_plugin()).invoke_handler([this](Invocation& invocation) {
      if (invocation.command != "save_and_open_ics") return false;
      app_commands_seen_.push_back(invocation.command);
      invocation.reply.respond(InvokeResponse::resolve("null"));
      return true;
    });
    auto app = HeadlessApp::build(std::move(builder));
    ASSERT_TRUE(app.has_value());
    app_.emplace(std::move(*app));
  }

  InvokeResponse call(std::string key, InvokeBody payload = Json::object()) {
    return app_->call(Call{std::move(key), std::move(payload)});
  }

  std::vector<std::string> app_commands_seen_;
  std::optional<HeadlessApp> app_;
};

TEST_F(BridgeTest, DispatchesPluginKeysToThePluginAndBareKeysToTheApplication) {
  EXPECT_EQ(call("plugin:probe|echo_days", Json{{"days", 3}}),
            InvokeResponse::resolve(R"({"days":3})"));
  EXPECT_EQ(call("save_and_open_ics"), InvokeResponse::resolve("null"));
  EXPECT_EQ(app_commands_seen_, std::vector<std::string>{"save_and_open_ics"});
}

TEST_F(BridgeTest, UnknownNamesAreRejectedWithNotFound) {
  // Names must match exactly, including case and trailing spaces. When the plugin is found, the
  // message names only the text after '|'. An unknown plugin, or a key with no '|', puts the whole
  // key in the message.
  const std::pair<const char*, const char*> cases[] = {
      {"plugin:probe|Echo_days", "Command Echo_days not found"},
      {"plugin:probe|echo_days ", "Command echo_days  not found"},
      {"plugin:probe|echo_day", "Command echo_day not found"},
      {"plugin:probe|echo_days_", "Command echo_days_ not found"},
      {"plugin:probe|", "Command  not found"},
      {"plugin:probe|echo_days|x", "Command echo_days|x not found"},
      {"plugin:nosuch|echo_days", "Command plugin:nosuch|echo_days not found"},
      {"plugin:probe", "Command plugin:probe not found"},
      {"other_app_command", "Command other_app_command not found"},
      {"", "Command  not found"},
  };
  for (const auto& [key, message] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(call(key), InvokeResponse::reject_text(message));
  }
}

TEST_F(BridgeTest, FaultsInsideHandlersAndTasksStillAnswerTheCall) {
  EXPECT_EQ(call("plugin:probe|throws"), InvokeResponse::reject_text("handler blew up"));
  EXPECT_EQ(call("plugin:probe|drops"),
            InvokeResponse::reject_text("command ended without an answer"));
  const auto missing = call("plugin:probe|needs_missing_state");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.json.find("Missing"), std::string::npos) << missing.json;
}

TEST_F(BridgeTest, BadBodiesAreRefusedWhileConcurrentCallsAreAnswered) {
  std::vector<std::future<InvokeResponse>> good;
  for (int i = 0; i < 200; ++i) {
    // All 200 calls are queued before the body checks run, and each is then awaited in turn;
    // answer i must carry days i.
    good.push_back(app_->invoke(Call{"plugin:probe|echo_days", Json{{"days", i}}}));
  }

  EXPECT_TRUE(read_invoke_body("application/json", "{\"days\":")
                  .error()
                  .starts_with("malformed JSON in request body: "));
  const std::string huge(max_invoke_body_bytes + 1, ' ');
  EXPECT_TRUE(
      read_invoke_body("application/json", huge).error().starts_with("request body too large"));
  EXPECT_TRUE(std::holds_alternative<RawBytes>(
      read_invoke_body("application/octet-stream", std::string("\0\x01", 2)).value()));
  // An empty JSON body reads as an empty object, and parameters after the media type are accepted.
  EXPECT_EQ(std::get<Json>(read_invoke_body("application/json; charset=utf-8", "").value()),
            Json::object());

  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(app_->wait(good[i]), InvokeResponse::resolve("{\"days\":" + std::to_string(i) + "}"));
  }
}

TEST(Responder, AnswersExactlyOnce) {
  std::vector<InvokeResponse> delivered;
  {
    // Copies share one answered state, so only the first respond of any copy reaches the callback.
    Responder reply([&](InvokeResponse r) { delivered.push_back(std::move(r)); });
    Responder copy = reply;
    EXPECT_TRUE(reply.respond(InvokeResponse::resolve("1")));
    EXPECT_FALSE(copy.respond(InvokeResponse::resolve("2")));
    EXPECT_TRUE(copy.answered());
  }
  EXPECT_EQ(delivered, std::vector<InvokeResponse>{InvokeResponse::resolve("1")});
}

}  // namespace
}  // namespace trellis
