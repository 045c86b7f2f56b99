/*
 * Tests the command argument reader against a table whose rows each give a reader kind, a command,
 * a key, a JSON payload and the exact text expected back. A second test checks that a raw-bytes
 * payload fails every kind. Each result is turned into one string form, so values, absence and
 * errors are compared alike. The expected texts fix the reader's wording word for word, so any
 * change to an error message must be matched in the rows.
 */
#include "trellis/argument_reader.hpp"

#include <gtest/gtest.h>

namespace trellis {
namespace {

// One entry per reader method of CommandArgs. read() maps each entry to its call, and the
// raw-payload test lists all twelve by hand, so a new kind must be added in both places.
enum class Kind {
  required_string,
  optional_u32,
  optional_f64,
  optional_strings,
  optional_string,
  required_records,
  required_u32,
  required_values,
  required_record,
  required_f64,
  required_strings,
  optional_record
};

// A record reader for the tests: a record is an integer.
std::expected<std::int64_t, std::string> read_integer_record(const Json& element) {
  // Only JSON integers pass. A string, float or null gives invalid_type_message's text ending
  // "expected an integer", which the record rows expect; for example "two" inside places gives
  // "invalid type: string \"two\", expected an integer".
  if (!element.is_number_integer())
    return std::unexpected(invalid_type_message(element, "an integer"));
  return element.get<std::int64_t>();
}

// What a read gave, as text: "= <value as JSON>", "absent", or the invalid-arguments text.
template <class T>
std::string outcome(const std::expected<T, CommandError>& result) {
  // The CommandError's text is returned without any prefix of its own, so the table's expected
  // strings are the reader's whole message, command and key included.
  if (!result) return result.error().text;
  // Optional readers give an expected holding an optional. The requires clause detects that
  // through has_value() on the contained value: an empty optional prints "absent", and a filled
  // one is unwrapped twice to reach the inner value.
  if constexpr (requires { result->has_value(); }) {
    if (!result->has_value()) return "absent";
    return "= " + Json(**result).dump();
  } else {
    // Json(...).dump() gives compact text: a double 3 dumps as 3.0, and a string list dumps as
    // ["steps","sleep"]. This matches the table's "= " forms.
    return "= " + Json(*result).dump();
  }
}

// Calls the reader that kind names on args with key. The three record kinds pass
// read_integer_record as the element reader, so their rows hold integers.
std::string read(Kind kind, const CommandArgs& args, std::string_view key) {
  switch (kind) {
    case Kind::required_string:
      return outcome(args.required_string(key));
    case Kind::optional_u32:
      return outcome(args.optional_u32(key));
    case Kind::optional_f64:
      return outcome(args.optional_f64(key));
    case Kind::optional_strings:
      return outcome(args.optional_strings(key));
    case Kind::optional_string:
      return outcome(args.optional_string(key));
    case Kind::required_records:
      return outcome(args.required_records(key, &read_integer_record));
    case Kind::required_u32:
      return outcome(args.required_u32(key));
    case Kind::required_values:
      return outcome(args.required_values(key));
    case Kind::required_record:
      return outcome(args.required_record(key, &read_integer_record));
    case Kind::required_f64:
      return outcome(args.required_f64(key));
    case Kind::required_strings:
      return outcome(args.required_strings(key));
    case Kind::optional_record:
      return outcome(args.optional_record(key, &read_integer_record));
  }
  // Reached only when kind holds a value outside the enumerators, since every named case returns.
  return "unreachable";
}

// One table row. expected is "= " followed by the value as compact JSON, or "absent", or the
// complete error text.
struct ReaderCase {
  Kind kind;
  const char* command;
  const char* key;
  const char* payload;  // JSON text
  const char* expected;
};

// The rows fix rules that differ by kind. A payload that is not an object, such as ["abc"] or a
// bare string, counts as having no keys: a required read reports the key missing and an optional
// one gives absent. Null is absent for the optional kinds and for required_f64, but is a type
// error for required_string, required_u32 and the list kinds. For required_record, and for a
// missing optional_record member, the record reader itself receives null. Keys match
// case-sensitively, so keyid does not fill keyId.
const ReaderCase reader_cases[] = {
    // Required string.
    {Kind::required_string, "attest", "challenge", R"({"challenge":"abc"})", R"(= "abc")"},
    {Kind::required_string, "attest", "challenge", R"({"challenge":""})", R"(= "")"},
    {Kind::required_string, "attest", "challenge", R"({})",
     "invalid args `challenge` for command `attest`: command attest missing required key "
     "challenge"},
    {Kind::required_string, "attest", "challenge", R"({"challenge":null})",
     "invalid args `challenge` for command `attest`: invalid type: null, expected a string"},
    {Kind::required_string, "attest", "challenge", R"({"challenge":true})",
     "invalid args `challenge` for command `attest`: invalid type: boolean `true`, expected a "
     "string"},
    {Kind::required_string, "attest", "challenge", R"({"challenge":false})",
     "invalid args `challenge` for command `attest`: invalid type: boolean `false`, expected a "
     "string"},
    {Kind::required_string, "attest", "challenge", R"({"challenge":12})",
     "invalid args `challenge` for command `attest`: invalid type: integer `12`, expected a "
     "string"},
    {Kind::required_string, "attest", "challenge", R"({"challenge":-12})",
     "invalid args `challenge` for command `attest`: invalid type: integer `-12`, expected a "
     "string"},
    {Kind::required_string, "attest", "challenge", R"({"challenge":[]})",
     "invalid args `challenge` for command `attest`: invalid type: sequence, expected a string"},
    {Kind::required_string, "attest", "challenge", R"({"challenge":{}})",
     "invalid args `challenge` for command `attest`: invalid type: map, expected a string"},
    {Kind::required_string, "attest", "keyId", R"({"keyid":"lower case is another key"})",
     "invalid args `keyId` for command `attest`: command attest missing required key keyId"},
    {Kind::required_string, "attest", "challenge", R"(["abc"])",
     "invalid args `challenge` for command `attest`: command attest missing required key "
     "challenge"},
    {Kind::required_string, "attest", "challenge", R"("challenge")",
     "invalid args `challenge` for command `attest`: command attest missing required key "
     "challenge"},

    // Optional unsigned 32-bit integer, with every form of what was found.
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":0})", "= 0"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":4294967295})", "= 4294967295"},
    {Kind::optional_u32, "daily_summaries", "days", R"({})", "absent"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":null})", "absent"},
    {Kind::optional_u32, "daily_summaries", "days", R"([7])", "absent"},
    {Kind::optional_u32, "daily_summaries", "days", R"(null)", "absent"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":-1})",
     "invalid args `days` for command `daily_summaries`: invalid value: integer `-1`, expected "
     "u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":4294967296})",
     "invalid args `days` for command `daily_summaries`: invalid value: integer `4294967296`, "
     "expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":18446744073709551615})",
     "invalid args `days` for command `daily_summaries`: invalid value: integer "
     "`18446744073709551615`, expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":-9223372036854775808})",
     "invalid args `days` for command `daily_summaries`: invalid value: integer "
     "`-9223372036854775808`, expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":18446744073709551616})",
     "invalid args `days` for command `daily_summaries`: invalid type: floating point "
     "`1.8446744073709552e+19`, expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":7.0})",
     "invalid args `days` for command `daily_summaries`: invalid type: floating point `7.0`, "
     "expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":7e0})",
     "invalid args `days` for command `daily_summaries`: invalid type: floating point `7.0`, "
     "expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":1.5})",
     "invalid args `days` for command `daily_summaries`: invalid type: floating point `1.5`, "
     "expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":-0})",
     "invalid args `days` for command `daily_summaries`: invalid type: floating point `-0.0`, "
     "expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":0.0})",
     "invalid args `days` for command `daily_summaries`: invalid type: floating point `0.0`, "
     "expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":1e300})",
     "invalid args `days` for command `daily_summaries`: invalid type: floating point `1e+300`, "
     "expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":"7"})",
     "invalid args `days` for command `daily_summaries`: invalid type: string \"7\", expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":"say \"hi\"\\\n\u0001"})",
     "invalid args `days` for command `daily_summaries`: invalid type: string \"say "
     "\\\"hi\\\"\\\\\\n\\u0001\", expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":true})",
     "invalid args `days` for command `daily_summaries`: invalid type: boolean `true`, expected "
     "u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":[1]})",
     "invalid args `days` for command `daily_summaries`: invalid type: sequence, expected u32"},
    {Kind::optional_u32, "daily_summaries", "days", R"({"days":{"n":1}})",
     "invalid args `days` for command `daily_summaries`: invalid type: map, expected u32"},

    // Optional 64-bit float.
    {Kind::optional_f64, "capture", "quality", R"({"quality":3})", "= 3.0"},
    {Kind::optional_f64, "capture", "quality", R"({"quality":-2.5})", "= -2.5"},
    {Kind::optional_f64, "capture", "quality", R"({"quality":null})", "absent"},
    {Kind::optional_f64, "capture", "quality", R"({"quality":"0.5"})",
     "invalid args `quality` for command `capture`: invalid type: string \"0.5\", expected f64"},
    {Kind::optional_f64, "capture", "quality", R"({"quality":false})",
     "invalid args `quality` for command `capture`: invalid type: boolean `false`, expected f64"},

    // Optional list of strings.
    {Kind::optional_strings, "request_authorization", "read", R"({"read":["steps","sleep"]})",
     R"(= ["steps","sleep"])"},
    {Kind::optional_strings, "request_authorization", "read", R"({"read":[]})", "= []"},
    {Kind::optional_strings, "request_authorization", "read", R"({"read":null})", "absent"},
    {Kind::optional_strings, "request_authorization", "read", R"({"read":["steps",3]})",
     "invalid args `read` for command `request_authorization`: invalid type: integer `3`, expected "
     "a string"},
    {Kind::optional_strings, "request_authorization", "read", R"({"read":[null]})",
     "invalid args `read` for command `request_authorization`: invalid type: null, expected a "
     "string"},
    {Kind::optional_strings, "request_authorization", "read", R"({"read":"steps"})",
     "invalid args `read` for command `request_authorization`: invalid type: string \"steps\", "
     "expected a sequence"},
    {Kind::optional_strings, "request_authorization", "read", R"({"read":{}})",
     "invalid args `read` for command `request_authorization`: invalid type: map, expected a "
     "sequence"},

    // Optional string.
    {Kind::optional_string, "start_dictation", "locale", R"({"locale":"en-GB"})", R"(= "en-GB")"},
    {Kind::optional_string, "start_dictation", "locale", R"({"locale":""})", R"(= "")"},
    {Kind::optional_string, "start_dictation", "locale", R"({"locale":null})", "absent"},
    {Kind::optional_string, "start_dictation", "locale", R"({"locale":1.5})",
     "invalid args `locale` for command `start_dictation`: invalid type: floating point `1.5`, "
     "expected a string"},

    // Required list of records.
    {Kind::required_records, "set_places", "places", R"({"places":[]})", "= []"},
    {Kind::required_records, "set_places", "places", R"({"places":[1,2]})", "= [1,2]"},
    {Kind::required_records, "set_places", "places", R"({})",
     "invalid args `places` for command `set_places`: command set_places missing required key "
     "places"},
    {Kind::required_records, "set_places", "places", R"({"places":null})",
     "invalid args `places` for command `set_places`: invalid type: null, expected a sequence"},
    {Kind::required_records, "set_places", "places", R"({"places":{}})",
     "invalid args `places` for command `set_places`: invalid type: map, expected a sequence"},
    {Kind::required_records, "set_places", "places", R"({"places":[1,"two",3]})",
     "invalid args `places` for command `set_places`: invalid type: string \"two\", expected an "
     "integer"},

    // Required unsigned 32-bit integer: the optional kind's checks, and absent or null fail.
    {Kind::required_u32, "vibrate", "duration", R"({"duration":300})", "= 300"},
    {Kind::required_u32, "vibrate", "duration", R"({})",
     "invalid args `duration` for command `vibrate`: command vibrate missing required key "
     "duration"},
    {Kind::required_u32, "vibrate", "duration", R"({"duration":null})",
     "invalid args `duration` for command `vibrate`: invalid type: null, expected u32"},
    {Kind::required_u32, "vibrate", "duration", R"({"duration":-1})",
     "invalid args `duration` for command `vibrate`: invalid value: integer `-1`, expected u32"},
    {Kind::required_u32, "vibrate", "duration", R"({"duration":2.5})",
     "invalid args `duration` for command `vibrate`: invalid type: floating point `2.5`, expected "
     "u32"},

    // Required list of JSON values: every kind of element is taken as it stands.
    {Kind::required_values, "execute", "values", R"({"values":[]})", "= []"},
    {Kind::required_values, "execute", "values", R"({"values":[null,true,-3,1.5,"x",[1],{"a":1}]})",
     R"(= [null,true,-3,1.5,"x",[1],{"a":1}])"},
    {Kind::required_values, "execute", "values", R"({})",
     "invalid args `values` for command `execute`: command execute missing required key values"},
    {Kind::required_values, "execute", "values", R"({"values":null})",
     "invalid args `values` for command `execute`: invalid type: null, expected a sequence"},
    {Kind::required_values, "execute", "values", R"({"values":"a"})",
     "invalid args `values` for command `execute`: invalid type: string \"a\", expected a "
     "sequence"},

    // Required record: the reader sees whatever is there, null included.
    {Kind::required_record, "notify", "options", R"({"options":4})", "= 4"},
    {Kind::required_record, "notify", "options", R"({})",
     "invalid args `options` for command `notify`: command notify missing required key options"},
    {Kind::required_record, "notify", "options", R"({"options":null})",
     "invalid args `options` for command `notify`: invalid type: null, expected an integer"},

    // Required 64-bit float: null counts as absent.
    {Kind::required_f64, "monitor_from_point", "x", R"({"x":-1.5})", "= -1.5"},
    {Kind::required_f64, "monitor_from_point", "x", R"({})",
     "invalid args `x` for command `monitor_from_point`: command monitor_from_point missing "
     "required key x"},
    {Kind::required_f64, "monitor_from_point", "x", R"({"x":null})",
     "invalid args `x` for command `monitor_from_point`: command monitor_from_point missing "
     "required key x"},
    {Kind::required_f64, "monitor_from_point", "x", R"({"x":"1"})",
     "invalid args `x` for command `monitor_from_point`: invalid type: string \"1\", expected f64"},

    // Required list of strings: null is not a list.
    {Kind::required_strings, "join", "paths", R"({"paths":["a",""]})", R"(= ["a",""])"},
    {Kind::required_strings, "join", "paths", R"({})",
     "invalid args `paths` for command `join`: command join missing required key paths"},
    {Kind::required_strings, "join", "paths", R"({"paths":null})",
     "invalid args `paths` for command `join`: invalid type: null, expected a sequence"},
    {Kind::required_strings, "join", "paths", R"({"paths":["a",1]})",
     "invalid args `paths` for command `join`: invalid type: integer `1`, expected a string"},

    // Optional record: an absent member reaches the reader as null.
    {Kind::optional_record, "new", "options", R"({"options":4})", "= 4"},
    {Kind::optional_record, "new", "options", R"({})",
     "invalid args `options` for command `new`: invalid type: null, expected an integer"},
};

// For the u32 kinds, integers outside 0 to 4294967295 are value errors that name the integer. Any
// JSON float is a type error even when whole: 7.0 and 7e0 both print as `7.0`, -0 is expected as
// `-0.0`, and 18446744073709551616, one past the largest unsigned 64-bit value, arrives as the
// float 1.8446744073709552e+19. Strings inside messages keep JSON escapes, so a quote, backslash,
// newline or control character sent in "days" comes back escaped.
TEST(ArgumentReader, EachKindAcceptsItsValuesAndWordsEachFailure) {
  for (const auto& c : reader_cases) {
    // Each row runs under a trace naming its command, key and payload, so a failing row can be
    // found among the others in the output.
    SCOPED_TRACE(std::string(c.command) + " " + c.key + " " + c.payload);
    // A row with invalid JSON stops the whole test at ASSERT_TRUE, which returns from the test
    // function and reports the parser's error; the remaining rows are not run.
    auto payload = parse_json(c.payload);
    ASSERT_TRUE(payload.has_value()) << payload.error();
    // The parsed value becomes the JSON alternative of InvokeBody. The body is a local that
    // outlives the CommandArgs built over it in the next line.
    const InvokeBody body = std::move(*payload);
    // The first constructor argument ("test") appears in no expected text; only the row's command
    // and key are named in the messages.
    EXPECT_EQ(read(c.kind, CommandArgs("test", c.command, body), c.key), c.expected);
  }
}

// A bytes body has no keys, so every reader fails instead of reporting absent, including
// optional_u32 and optional_string. All of them fail with one message that names the command and
// the key and says a bytes payload was used.
TEST(ArgumentReader, RawPayloadFailsEveryKindOptionalOnesIncluded) {
  // The three bytes' values play no part; only the fact that the body holds the RawBytes
  // alternative matters.
  const InvokeBody raw = RawBytes{1, 2, 3};
  const CommandArgs args("healthkit", "daily_summaries", raw);
  // Every Kind appears here, in the order of the enum.
  for (Kind kind :
       {Kind::required_string, Kind::optional_u32, Kind::optional_f64, Kind::optional_strings,
        Kind::optional_string, Kind::required_records, Kind::required_u32, Kind::required_values,
        Kind::required_record, Kind::required_f64, Kind::required_strings, Kind::optional_record}) {
    // Every kind reads the same key "days", so one expected text serves all twelve. This includes
    // optional_record, which with a JSON body would hand null to its reader for a missing key.
    EXPECT_EQ(
        read(kind, args, "days"),
        "invalid args `days` for command `daily_summaries`: command daily_summaries expected a "
        "value for key days but the IPC call used a bytes payload");
  }
}

}  // namespace
}  // namespace trellis
