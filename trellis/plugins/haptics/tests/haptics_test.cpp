/*
 * Drives the haptics plug-in through a headless app with a table of calls and checks each answer.
 * Accepted arguments must answer null; otherwise the answer must be the exact rejection text,
 * including the message read_choice builds and the one for an unknown command.
 */
#include <gtest/gtest.h>

#include <string>

#include "trellis/headless/headless_app.hpp"
#include "trellis/plugins/haptics/haptics.hpp"

namespace trellis::plugins::haptics {
namespace {

using headless::Call;
using headless::HeadlessApp;

TEST(Haptics, EachCommandReadsItsArgumentsAndAnswersNull) {
  AppBuilder builder;
  builder.plugin(init());
  // value() throws if the app cannot be built with this plug-in, which fails the test before any
  // call.
  HeadlessApp app = HeadlessApp::build(std::move(builder)).value();
  // The edges covered: a zero duration is taken, a negative one is refused as not a u32, "Light"
  // fails because matching is case-sensitive, a number fails the string check, members that
  // selection_feedback does not read are ignored, and "haptic" names no command.
  const struct {
    const char* command;
    const char* payload;
    const char* expected;  // the error's text; null for an answer of null
  } cases[] = {
      {"vibrate", R"({"duration":300})", nullptr},
      {"vibrate", R"({"duration":0})", nullptr},
      {"vibrate", R"({})",
       "invalid args `duration` for command `vibrate`: command vibrate missing required key "
       "duration"},
      {"vibrate", R"({"duration":-5})",
       "invalid args `duration` for command `vibrate`: invalid value: integer `-5`, expected u32"},
      {"impact_feedback", R"({"style":"light"})", nullptr},
      {"impact_feedback", R"({"style":"rigid"})", nullptr},
      {"impact_feedback", R"({"style":"Light"})",
       "invalid args `style` for command `impact_feedback`: unknown variant \"Light\", expected "
       "one of "
       "`light`, `medium`, `heavy`, `soft`, `rigid`"},
      {"impact_feedback", R"({"style":1})",
       "invalid args `style` for command `impact_feedback`: invalid type: integer `1`, expected a "
       "string"},
      {"impact_feedback", R"({})",
       "invalid args `style` for command `impact_feedback`: command impact_feedback missing "
       "required key style"},
      {"notification_feedback", R"({"type":"warning"})", nullptr},
      {"notification_feedback", R"({"type":"info"})",
       "invalid args `type` for command `notification_feedback`: unknown variant \"info\", "
       "expected one "
       "of `success`, `warning`, `error`"},
      {"selection_feedback", R"({})", nullptr},
      {"selection_feedback", R"({"anything":[1]})", nullptr},
      {"haptic", R"({})", "Command haptic not found"},
  };
  for (const auto& c : cases) {
    // Labels any failure with its command and payload, since every case runs in this one loop.
    SCOPED_TRACE(std::string(c.command) + " " + c.payload);
    // A command is addressed as plugin:haptics|name, and a null answer is compared as the JSON
    // text "null".
    EXPECT_EQ(
        app.call(Call{"plugin:haptics|" + std::string(c.command), Json::parse(c.payload)}),
        c.expected ? InvokeResponse::reject_text(c.expected) : InvokeResponse::resolve("null"));
  }
}

}  // namespace
}  // namespace trellis::plugins::haptics
