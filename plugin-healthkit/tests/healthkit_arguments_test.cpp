/*
 * Checks, through the headless command runner, how each healthkit command reads its arguments.
 * Each case names a command, gives the argument text as the page would send it, and holds either
 * the expected answer or the failure text naming the first unreadable argument. The expected
 * answers are the desktop handle's fixed answers, written with their members in alphabetical
 * order, so save_mindful_session answers reason before saved. A second test writes the two answer
 * records to text directly.
 */
#include <gtest/gtest.h>

#include "plugin_healthkit/lib.hpp"
#include "trellis/headless/command_case.hpp"

namespace {

using trellis::headless::answers;
using trellis::headless::CommandCase;
using trellis::headless::fails;

// Worked cases: days accepts only integer literals from 0 to 4294967295, and 4294967296 fails as
// out of range. Literals with a fraction or exponent fail as floating point, and so does -0. So
// does 18446744073709551616, which no longer fits a 64-bit integer and is shown as
// 1.8446744073709552e+19. Arguments that are not an object, like [1,2] or 42, leave every key
// absent. That suits commands with only optional readers, but a required reader such as start then
// fails as missing.
const CommandCase cases[] = {
    // days: an optional u32, read as the page's JSON text writes it.
    {"daily_summaries", R"({})", answers(R"({"days":[]})")},
    {"daily_summaries", R"({"days":null})", answers(R"({"days":[]})")},
    {"daily_summaries", R"({"days":0})", answers(R"({"days":[]})")},
    {"daily_summaries", R"({"days":4294967295})", answers(R"({"days":[]})")},
    {"daily_summaries", R"({"days":-1})",
     fails("invalid args `days` for command `daily_summaries`: invalid value: integer `-1`, "
           "expected u32")},
    {"daily_summaries", R"({"days":4294967296})",
     fails("invalid args `days` for command `daily_summaries`: invalid value: integer "
           "`4294967296`, expected u32")},
    {"daily_summaries", R"({"days":-9223372036854775808})",
     fails("invalid args `days` for command `daily_summaries`: invalid value: integer "
           "`-9223372036854775808`, "
           "expected u32")},
    {"daily_summaries", R"({"days":18446744073709551615})",
     fails("invalid args `days` for command `daily_summaries`: invalid value: integer "
           "`18446744073709551615`, "
           "expected u32")},
    {"daily_summaries", R"({"days":18446744073709551616})",
     fails("invalid args `days` for command `daily_summaries`: invalid type: floating point "
           "`1.8446744073709552e+19`, expected u32")},
    {"daily_summaries", R"({"days":1024.0})",
     fails("invalid args `days` for command `daily_summaries`: invalid type: floating point "
           "`1024.0`, expected u32")},
    {"daily_summaries", R"({"days":1.5})",
     fails("invalid args `days` for command `daily_summaries`: invalid type: floating point `1.5`, "
           "expected u32")},
    {"daily_summaries", R"({"days":7e0})",
     fails("invalid args `days` for command `daily_summaries`: invalid type: floating point `7.0`, "
           "expected u32")},
    {"daily_summaries", R"({"days":-0})",
     fails("invalid args `days` for command `daily_summaries`: invalid type: floating point "
           "`-0.0`, expected u32")},
    {"daily_summaries", R"({"days":1e300})",
     fails("invalid args `days` for command `daily_summaries`: invalid type: floating point "
           "`1e+300`, expected u32")},
    {"daily_summaries", R"({"days":"7"})",
     fails(
         R"(invalid args `days` for command `daily_summaries`: invalid type: string "7", expected u32)")},
    {"daily_summaries", R"({"days":"a\"b\\c\n"})",
     fails(
         R"(invalid args `days` for command `daily_summaries`: invalid type: string "a\"b\\c\n", expected u32)")},
    {"daily_summaries", R"({"days":true})",
     fails("invalid args `days` for command `daily_summaries`: invalid type: boolean `true`, "
           "expected u32")},
    {"daily_summaries", R"({"days":[7]})",
     fails("invalid args `days` for command `daily_summaries`: invalid type: sequence, expected "
           "u32")},
    {"daily_summaries", R"({"days":{}})",
     fails("invalid args `days` for command `daily_summaries`: invalid type: map, expected u32")},
    // Keys match byte for byte: another spelling is another member, never looked at.
    {"daily_summaries", R"({"Days":-1,"app":-1})", answers(R"({"days":[]})")},
    {"heartbeat_series", R"({"days":7})", answers(R"({"series":[]})")},
    {"heartbeat_series", R"({"days":7.0})",
     fails("invalid args `days` for command `heartbeat_series`: invalid type: floating point "
           "`7.0`, expected u32")},
    {"heartbeat_series", R"([1,2])", answers(R"({"series":[]})")},
    {"heartbeat_series", R"(42)", answers(R"({"series":[]})")},

    // Required strings, read start before end and token before url.
    {"period_history", R"({"start":"","end":""})", answers(R"({"samples":[]})")},
    {"period_history", R"({"start":"not a date","end":"before it"})", answers(R"({"samples":[]})")},
    {"period_history", R"({})",
     fails("invalid args `start` for command `period_history`: command period_history missing "
           "required key start")},
    {"period_history", R"({"start":"2024-01-01"})",
     fails("invalid args `end` for command `period_history`: command period_history missing "
           "required key end")},
    {"period_history", R"({"start":null,"end":"x"})",
     fails("invalid args `start` for command `period_history`: invalid type: null, expected a "
           "string")},
    {"period_history", R"({"start":1,"end":2})",
     fails("invalid args `start` for command `period_history`: invalid type: integer `1`, expected "
           "a string")},
    {"period_history", R"(["a","b"])",
     fails("invalid args `start` for command `period_history`: command period_history missing "
           "required key start")},
    {"save_mindful_session", R"({"start":"a","end":"b"})",
     answers(R"({"reason":"unavailable","saved":false})")},
    {"save_mindful_session", R"({"start":5,"end":"b"})",
     fails("invalid args `start` for command `save_mindful_session`: invalid type: integer `5`, "
           "expected a string")},
    {"save_mindful_session", R"({"start":"a","end":{"at":1}})",
     fails("invalid args `end` for command `save_mindful_session`: invalid type: map, expected a "
           "string")},
    {"set_background_sync", R"({"token":"","url":"no url"})", answers(R"({"enabled":false})")},
    {"set_background_sync", R"({"url":"https://x.example"})",
     fails("invalid args `token` for command `set_background_sync`: command set_background_sync "
           "missing required "
           "key token")},
    {"set_background_sync", R"({"token":"t","url":false})",
     fails("invalid args `url` for command `set_background_sync`: invalid type: boolean `false`, "
           "expected a string")},
    {"set_background_sync", R"({"token":"t","url":"a\"b\\c\n"})", answers(R"({"enabled":false})")},
    {"clear_background_sync", R"({"token":1,"url":null})", answers(R"({"enabled":false})")},

    // types (optional list of strings) before since (optional string).
    {"clinical_records", R"({})",
     answers(R"({"reason":"no_health_data","records":[],"status":"unavailable"})")},
    {"clinical_records", R"({"types":null,"since":null})",
     answers(R"({"reason":"no_health_data","records":[],"status":"unavailable"})")},
    {"clinical_records", R"({"types":[],"since":""})",
     answers(R"({"reason":"no_health_data","records":[],"status":"unavailable"})")},
    {"clinical_records", R"({"types":["allergy","lab"],"since":"2020"})",
     answers(R"({"reason":"no_health_data","records":[],"status":"unavailable"})")},
    {"clinical_records", R"([{"types":5}])",
     answers(R"({"reason":"no_health_data","records":[],"status":"unavailable"})")},
    {"clinical_records", R"({"types":"lab"})",
     fails(
         R"(invalid args `types` for command `clinical_records`: invalid type: string "lab", expected a sequence)")},
    {"clinical_records", R"({"types":["lab",3]})",
     fails("invalid args `types` for command `clinical_records`: invalid type: integer `3`, "
           "expected a string")},
    {"clinical_records", R"({"types":["lab",null]})",
     fails("invalid args `types` for command `clinical_records`: invalid type: null, expected a "
           "string")},
    {"clinical_records", R"({"since":5})",
     fails("invalid args `since` for command `clinical_records`: invalid type: integer `5`, "
           "expected a string")},
    {"clinical_records", R"({"types":{},"since":5})",
     fails("invalid args `types` for command `clinical_records`: invalid type: map, expected a "
           "sequence")},
};

// Parameterised over the cases table; each CommandCase becomes one test.
class HealthkitArguments : public ::testing::TestWithParam<CommandCase> {};

// Required strings accept any content, even empty; null or another kind fails with the reader's
// type message, and start is read before end, so {"start":1,"end":2} names start. For
// clinical_records, types must be a list of strings: a string, a map or a list with a non-string
// element fails on types before since is looked at.
TEST_P(HealthkitArguments, AnswersOrNamesTheFirstUnreadableArgument) {
  // Each case gets the Plugin value from its own init() call, and the result of call_alone must
  // equal the case's answer, whether that holds answer text or failure text.
  EXPECT_EQ(trellis::headless::call_alone(plugin_healthkit::init(), GetParam()), GetParam().answer);
}

// ValuesIn makes one instance per element of cases, in table order.
INSTANTIATE_TEST_SUITE_P(Cases, HealthkitArguments, ::testing::ValuesIn(cases));

// The answer records are written in field order, without a JSON value in between.
TEST(HealthkitAnswerRecords, WriteTheirOneMember) {
  // to_json_text returns an expected, and EXPECT_EQ compares its value with the literal text; here
  // true must print as the bare word true.
  EXPECT_EQ(
      plugin_healthkit::to_json_text(plugin_healthkit::AvailabilityResponse{.available = true}),
      R"({"available":true})");
  // A default-built record has granted false, so this checks the default as well as the key.
  EXPECT_EQ(plugin_healthkit::to_json_text(plugin_healthkit::AuthorizationResponse{}),
            R"({"granted":false})");
}

}  // namespace
