/*
 * Runs the capability plug-ins' commands through a headless application built with four plug-ins,
 * driven by one table that gives each command's accepted arguments, its desktop answer and its
 * first argument. Each test walks that table and checks every response against one built from the
 * row, for unrelated extra members, raw byte payloads, non-object JSON payloads, near-miss names
 * and thousands of concurrent calls. The expected failure texts are assembled here word for word,
 * so any change to how argument errors are worded must be matched in these helpers.
 */
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "plugin_audio_session/lib.hpp"
#include "plugin_healthkit/lib.hpp"
#include "plugin_location_visits/lib.hpp"
#include "plugin_photo_proof/lib.hpp"
#include "trellis/headless/command_case.hpp"
#include "trellis/headless/headless_app.hpp"

namespace {

using trellis::InvokeResponse;
using trellis::Json;
using trellis::headless::answers;
using trellis::headless::fails;
using trellis::headless::HeadlessApp;

// One row per command; first_required says whether a payload lacking the first key must fail, and
// it is true only in rows whose first_key is non-empty.
struct Command {
  std::string_view plugin;
  std::string_view name;
  std::string_view args;       // arguments the command accepts
  std::string_view answer;     // its desktop answer
  std::string_view first_key;  // its first argument, empty when it takes none
  bool first_required = false;
};

constexpr Command commands[] = {
    {"healthkit", "is_available", "{}", R"({"available":false})", "", false},
    {"healthkit", "request_authorization", "{}", R"({"granted":false})", "", false},
    {"healthkit", "daily_summaries", R"({"days":7})", R"({"days":[]})", "days", false},
    {"healthkit", "heartbeat_series", R"({"days":0})", R"({"series":[]})", "days", false},
    {"healthkit", "set_background_sync", R"({"token":"t","url":"u"})", R"({"enabled":false})",
     "token", true},
    {"healthkit", "clear_background_sync", "{}", R"({"enabled":false})", "", false},
    {"healthkit", "period_history", R"({"start":"s","end":"e"})", R"({"samples":[]})", "start",
     true},
    {"healthkit", "save_mindful_session", R"({"start":"s","end":"e"})",
     R"({"reason":"unavailable","saved":false})", "start", true},
    {"healthkit", "health_records_available", "{}",
     R"({"available":false,"reason":"no_health_data"})", "", false},
    {"healthkit", "request_health_records_authorization", "{}",
     R"({"granted":false,"reason":"no_health_data"})", "", false},
    {"healthkit", "clinical_records", R"({"types":["lab"],"since":"2020"})",
     R"({"reason":"no_health_data","records":[],"status":"unavailable"})", "types", false},
    {"healthkit", "start_dictation", "{}", R"({"error":"unavailable","started":false})", "", false},
    {"healthkit", "stop_dictation", "{}", R"({"transcript":""})", "", false},
    {"audio-session", "begin_playback", "{}", R"({"active":false})", "", false},
    {"audio-session", "end_playback", "{}", R"({"active":false})", "", false},
    {"audio-session", "begin_recording", "{}", R"({"active":false})", "", false},
    {"audio-session", "end_recording", "{}", R"({"active":false})", "", false},
    {"location-visits", "status", "{}", R"({"available":false})", "", false},
    {"location-visits", "request_when_in_use", "{}", R"({"available":false})", "", false},
    {"location-visits", "request_always", "{}", R"({"available":false})", "", false},
    {"location-visits", "current_location", "{}", R"({"available":false})", "", false},
    {"location-visits", "configure", R"({"token":"t","url":"u"})", R"({"available":false})",
     "token", true},
    {"location-visits", "set_places", R"({"places":[["p",1,2,3]]})", R"({"available":false})",
     "places", true},
    {"location-visits", "disable", "{}", R"({"available":false})", "", false},
    {"location-visits", "open_settings", "{}", R"({"available":false})", "", false},
    {"photo-proof", "status", "{}", R"({"available":false})", "", false},
    {"photo-proof", "capture", R"({"maxDimension":1024,"quality":0.85})", R"({"available":false})",
     "maxDimension", false},
    {"photo-proof", "attest", R"({"challenge":"c"})", R"({"available":false})", "challenge", true},
    {"photo-proof", "confirm_attested", R"({"keyId":"k"})", R"({"available":false})", "keyId",
     true},
    {"photo-proof", "assert_photo", R"({"captureId":"p","challenge":"c"})",
     R"({"available":false})", "captureId", true},
    {"photo-proof", "reset_key", "{}", R"({"available":false})", "", false},
    {"photo-proof", "discard", R"({"captureId":"p"})", R"({"available":false})", "captureId",
     false},
    {"photo-proof", "open_settings", "{}", R"({"available":false})", "", false},
};
// Fails the build if a row is added or dropped without this count changing with it.
static_assert(std::size(commands) == 33);

std::string key_of(const Command& command) {
  return trellis::headless::command_key(command.plugin, command.name);
}

// Members that other commands read, with values no command accepts, beside the command's own.
Json args_with_extra_members(const Command& command) {
  // The base object holds every key some command reads, each with a value of the wrong kind, plus
  // unrelated members; update then overwrites the keys the row supplies. For daily_summaries, days
  // becomes 7 while token stays 5, so the command must ignore members it does not read.
  Json args = *trellis::parse_json(
      R"({"app":{"label":"main"},"days":"x","token":5,"url":[],"places":null,"challenge":false,"keyId":1,)"
      R"("types":"lab","since":1,"maxDimension":-1,"quality":"q","captureId":{},"start":0,"end":0,"zz":[null]})");
  args.update(*trellis::parse_json(command.args));
  return args;
}

InvokeResponse raw_payload_answer(const Command& command) {
  // Commands with no first key never read the payload, so bytes still get their desktop answer;
  // any other command fails at its first key whether it is required or not, as daily_summaries
  // does with its optional days.
  if (command.first_key.empty()) return answers(std::string(command.answer));
  return fails("invalid args `" + std::string(command.first_key) + "` for command `" +
               std::string(command.name) + "`: command " + std::string(command.name) +
               " expected a value for key " + std::string(command.first_key) +
               " but the IPC call used a bytes payload");
}

class CapabilityCommands : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture, so the application is rebuilt for each test, and value()
  // requires the build to succeed.
  HeadlessApp app = HeadlessApp::build(std::move(trellis::AppBuilder()
                                                     .plugin(plugin_healthkit::init())
                                                     .plugin(plugin_audio_session::init())
                                                     .plugin(plugin_location_visits::init())
                                                     .plugin(plugin_photo_proof::init())))
                        .value();
};

TEST_F(CapabilityCommands, EachAnswersItsDesktopAnswerWhateverOtherMembersComeWithIt) {
  for (const Command& command : commands) {
    SCOPED_TRACE(key_of(command));
    EXPECT_EQ(app.call({key_of(command), args_with_extra_members(command)}),
              answers(std::string(command.answer)));
  }
}

TEST_F(CapabilityCommands, RawBytesFailTheFirstArgumentAndLeaveCommandsWithoutArgumentsAnswering) {
  for (const Command& command : commands) {
    SCOPED_TRACE(key_of(command));
    // These bytes spell "{}" but are not parsed as JSON, so even this payload supplies no
    // arguments.
    EXPECT_EQ(app.call({key_of(command), trellis::RawBytes{'{', '}'}}),
              raw_payload_answer(command));
  }
}

TEST_F(CapabilityCommands, PayloadsOtherThanObjectsHoldNoMembers) {
  for (const Command& command : commands) {
    // Arrays, null and numbers are read as having no members: a required first key is then
    // missing, while commands whose first argument is optional or absent give their usual answer.
    const InvokeResponse expected =
        command.first_required
            ? fails("invalid args `" + std::string(command.first_key) + "` for command `" +
                    std::string(command.name) + "`: command " + std::string(command.name) +
                    " missing required key " + std::string(command.first_key))
            : answers(std::string(command.answer));
    for (const char* payload : {R"(["a",1])", "null", "3"}) {
      SCOPED_TRACE(key_of(command) + " " + payload);
      EXPECT_EQ(app.call({key_of(command), trellis::headless::json_payload(payload)}), expected);
    }
  }
}

TEST_F(CapabilityCommands, NamesOutsideTheTableAreNotFound) {
  // Names that differ by case, a trailing space or one letter, an empty name, and names that exist
  // only in another plug-in's table: lookup is exact and per plug-in.
  const std::pair<std::string_view, std::string_view> unknown[] = {
      {"healthkit", "Is_available"},
      {"healthkit", "is_available "},
      {"healthkit", "is_availabl"},
      {"healthkit", "is_available_"},
      {"healthkit", ""},
      {"healthkit", "begin_playback"},
      {"audio-session", "status"},
      {"location-visits", "capture"},
      {"photo-proof", "set_places"},
  };
  for (const auto& [plugin, name] : unknown) {
    SCOPED_TRACE(std::string(plugin) + "|" + std::string(name));
    // The call carries no payload, and the failure text names only the command, not its plug-in.
    EXPECT_EQ(app.call({trellis::headless::command_key(plugin, name)}),
              fails("Command " + std::string(name) + " not found"));
  }
}

// Thousands of calls in flight at once, half of them failing with texts that name their command:
// each is settled once, with its own answer.
TEST_F(CapabilityCommands, ConcurrentCallsEachGetTheirOwnAnswer) {
  // 120 rounds over 33 rows make 3960 calls, all issued before the first one is awaited.
  constexpr std::size_t rounds = 120;
  std::vector<std::future<InvokeResponse>> pending;
  std::vector<InvokeResponse> expected;
  for (std::size_t i = 0; i < rounds * std::size(commands); ++i) {
    const Command& command = commands[i % std::size(commands)];
    // Odd rounds send bytes and even rounds send JSON: i = 40 is row 7, save_mindful_session, in
    // round 1, so it expects the bytes failure that names start.
    const bool raw = (i / std::size(commands)) % 2 == 1;
    pending.push_back(
        app.invoke({key_of(command), raw ? trellis::InvokeBody(trellis::RawBytes{1, 2, 3})
                                         : trellis::headless::json_payload(command.args)}));
    // Expected answers are stored by index, so each result is checked against the call that made
    // it; failure texts name their command, so an answer handed to the wrong call would not match.
    expected.push_back(raw ? raw_payload_answer(command) : answers(std::string(command.answer)));
  }
  for (std::size_t i = 0; i < pending.size(); ++i) {
    // ASSERT stops at the first mismatch instead of reporting thousands of them.
    ASSERT_EQ(app.wait(pending[i]), expected[i])
        << "call " << i << " " << key_of(commands[i % std::size(commands)]);
  }
}

}  // namespace
