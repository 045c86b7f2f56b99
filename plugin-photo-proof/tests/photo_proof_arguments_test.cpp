/*
 * Runs every case through the plug-in alone in a headless host and compares the whole answer with
 * the expected one. Each accepted call answers the desktop's {"available":false}. Each rejected
 * call fails with a message naming the first argument that could not be read, in table order. The
 * cases fix exact key matching, null versus missing, u32 range and type rules, and that f64 values
 * are never range-checked.
 */
#include <gtest/gtest.h>

#include "plugin_photo_proof/lib.hpp"
#include "trellis/headless/command_case.hpp"

namespace {

using trellis::headless::answers;
using trellis::headless::CommandCase;
using trellis::headless::fails;

// Every accepted call gets this text, whatever its arguments, because the desktop `run` never
// reads its payload.
constexpr auto available = R"({"available":false})";

// Worked cases: `{"challenge":""}` passes, since an empty string is still a string. `maxDimension`
// 4294967295, the largest u32, passes and 4294967296 fails as out of range. `1024.0` and `-0` fail
// as floating point even though they are whole. Unknown keys such as `max_dimension` or
// `captureID` are ignored, leaving the optional arguments empty, and a JSON array does the same.
// When both capture arguments are bad, only `maxDimension` is reported.
const CommandCase cases[] = {
    // Required strings.
    {"attest", R"({"challenge":""})", answers(available)},
    {"attest", R"({})",
     fails("invalid args `challenge` for command `attest`: command attest missing required key "
           "challenge")},
    {"attest", R"({"challenge":null})",
     fails("invalid args `challenge` for command `attest`: invalid type: null, expected a string")},
    {"attest", R"({"challenge":true})",
     fails("invalid args `challenge` for command `attest`: invalid type: boolean `true`, expected "
           "a string")},
    {"attest", R"({"challenge":12})",
     fails("invalid args `challenge` for command `attest`: invalid type: integer `12`, expected a "
           "string")},
    {"confirm_attested", R"({"keyId":"k1"})", answers(available)},
    {"confirm_attested", R"({"keyid":"k1","KeyId":"k1","key_id":"k1"})",
     fails("invalid args `keyId` for command `confirm_attested`: command confirm_attested missing "
           "required key keyId")},
    {"assert_photo", R"({"captureId":"c","challenge":"n"})", answers(available)},
    {"assert_photo", R"({})",
     fails("invalid args `captureId` for command `assert_photo`: command assert_photo missing "
           "required key captureId")},
    {"assert_photo", R"({"captureId":"c"})",
     fails("invalid args `challenge` for command `assert_photo`: command assert_photo missing "
           "required key challenge")},
    {"assert_photo", R"({"captureId":1})",
     fails("invalid args `captureId` for command `assert_photo`: invalid type: integer `1`, "
           "expected a string")},

    // capture: maxDimension (optional u32) before quality (optional f64).
    {"capture", R"({})", answers(available)},
    {"capture", R"({"maxDimension":null,"quality":null})", answers(available)},
    {"capture", R"({"maxDimension":0})", answers(available)},
    {"capture", R"({"maxDimension":4294967295,"quality":0.85})", answers(available)},
    {"capture", R"({"quality":1})", answers(available)},
    {"capture", R"({"quality":100})", answers(available)},
    {"capture", R"({"quality":-3})", answers(available)},
    {"capture", R"({"maxDimension":4294967296})",
     fails("invalid args `maxDimension` for command `capture`: invalid value: integer "
           "`4294967296`, expected u32")},
    {"capture", R"({"maxDimension":-1})",
     fails("invalid args `maxDimension` for command `capture`: invalid value: integer `-1`, "
           "expected u32")},
    {"capture", R"({"maxDimension":1024.0})",
     fails("invalid args `maxDimension` for command `capture`: invalid type: floating point "
           "`1024.0`, expected u32")},
    {"capture", R"({"maxDimension":1.5})",
     fails("invalid args `maxDimension` for command `capture`: invalid type: floating point `1.5`, "
           "expected u32")},
    {"capture", R"({"maxDimension":-0})",
     fails("invalid args `maxDimension` for command `capture`: invalid type: floating point "
           "`-0.0`, expected u32")},
    {"capture", R"({"maxDimension":"1024"})",
     fails(
         R"(invalid args `maxDimension` for command `capture`: invalid type: string "1024", expected u32)")},
    {"capture", R"({"quality":"high"})",
     fails(
         R"(invalid args `quality` for command `capture`: invalid type: string "high", expected f64)")},
    {"capture", R"({"quality":false})",
     fails("invalid args `quality` for command `capture`: invalid type: boolean `false`, expected "
           "f64")},
    {"capture", R"({"maxDimension":-1,"quality":"high"})",
     fails("invalid args `maxDimension` for command `capture`: invalid value: integer `-1`, "
           "expected u32")},
    {"capture", R"({"max_dimension":-1,"Quality":"high"})", answers(available)},
    {"capture", R"(["maxDimension",-1])", answers(available)},

    // discard: captureId, an optional string.
    {"discard", R"({})", answers(available)},
    {"discard", R"({"captureId":null})", answers(available)},
    {"discard", R"({"captureId":""})", answers(available)},
    {"discard", R"({"captureID":5})", answers(available)},
    {"discard", R"({"captureId":5})",
     fails("invalid args `captureId` for command `discard`: invalid type: integer `5`, expected a "
           "string")},
    {"discard", R"({"captureId":{"id":"c"}})",
     fails("invalid args `captureId` for command `discard`: invalid type: map, expected a string")},
};

// Each test instance gets one CommandCase through GetParam.
class PhotoProofArguments : public ::testing::TestWithParam<CommandCase> {};

// A new plug-in is built by `init` for every case; the success value or failure text must equal
// the case's `answer`.
TEST_P(PhotoProofArguments, AnswersOrNamesTheFirstUnreadableArgument) {
  EXPECT_EQ(trellis::headless::call_alone(plugin_photo_proof::init(), GetParam()),
            GetParam().answer);
}

// Makes one test instance for each entry of `cases`.
INSTANTIATE_TEST_SUITE_P(Cases, PhotoProofArguments, ::testing::ValuesIn(cases));

}  // namespace
