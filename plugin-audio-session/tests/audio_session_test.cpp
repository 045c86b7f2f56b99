#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "plugin_audio_session/desktop.hpp"
#include "plugin_audio_session/lib.hpp"
#include "trellis/command_table.hpp"
#include "trellis/headless/headless_app.hpp"

namespace plugin_audio_session {
namespace {

using trellis::InvokeBody;
using trellis::InvokeResponse;
using trellis::Json;
using trellis::headless::Call;
using trellis::headless::HeadlessApp;

constexpr const char* commands[] = {"begin_playback", "end_playback", "begin_recording",
                                    "end_recording"};

HeadlessApp make_app() {
  trellis::AppBuilder builder;
  builder.plugin(init());
  return HeadlessApp::build(std::move(builder)).value();
}

std::string key(std::string_view command) {
  return "plugin:audio-session|" + std::string(command);
}

TEST(AudioSession, EveryCommandAnswersInactiveWhateverThePayload) {
  HeadlessApp app = make_app();
  const InvokeBody payloads[] = {
      Json::object(),
      Json::parse(R"({"active":true,"app":"x","extra":[1,2]})"),
      Json::parse("[1,2,3]"),
      Json(),
      trellis::RawBytes{0xde, 0xad},
  };
  // Unpaired and repeated calls in any order: nothing is remembered between them.
  for (const char* command : {"end_playback", "end_recording", "begin_recording", "begin_recording",
                              "begin_playback", "end_playback"}) {
    for (const auto& payload : payloads) {
      EXPECT_EQ(app.call(Call{key(command), payload}),
                InvokeResponse::resolve(R"({"active":false})"))
          << command;
    }
  }
}

TEST(AudioSession, HandlerTakesOnlyItsOwnNamesByteForByte) {
  HeadlessApp app = make_app();
  for (const char* name : {"Begin_playback", "begin_playback ", "begin_playbac", "begin_playback_",
                           "", " begin_playback", "is_available", "status"}) {
    EXPECT_EQ(app.call(Call{key(name)}),
              InvokeResponse::reject_text("Command " + std::string(name) + " not found"))
        << '"' << name << '"';
  }
}

TEST(AudioSession, SetupFindingItsHandleStoredKeepsTheStoredOne) {
  HeadlessApp app = make_app();
  const AudioSession* stored = &audio_session(app.handle());
  auto again = trellis::store_handle_setup<&desktop::init>(
      app.handle(), trellis::PluginApi{"audio-session", app.handle(), Json()});
  EXPECT_TRUE(again.has_value());
  EXPECT_EQ(&audio_session(app.handle()), stored);
}

TEST(AudioSession, TenThousandCallsInFlightAreEachAnsweredOnce) {
  HeadlessApp app = make_app();
  constexpr int calls = 10'000;
  std::vector<std::future<InvokeResponse>> answers;
  answers.reserve(calls);
  for (int i = 0; i < calls; ++i) answers.push_back(app.invoke(Call{key(commands[i % 4])}));
  for (auto& answer : answers) {
    EXPECT_EQ(app.wait(answer), InvokeResponse::resolve(R"({"active":false})"));
  }
  // A second settle never arrives: the queue holds nothing more once every answer was taken.
  EXPECT_EQ(app.runtime().pump(), 0u);
}

TEST(PluginError, IoKeepsTheWrappedTextAndNamesItsVariant) {
  const auto error =
      Error::io(trellis::IoError(std::make_error_code(std::errc::no_such_file_or_directory)));
  EXPECT_EQ(error.text(), "No such file or directory");
  EXPECT_EQ(error.to_json(), Json("No such file or directory"));
  EXPECT_TRUE(error.debug().starts_with("Io(Os { code: 2, ")) << error.debug();
}

}  // namespace
}  // namespace plugin_audio_session
