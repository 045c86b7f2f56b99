/*
 * Tests the JSON reader and writer. parse_json returns either a Json value or an error text, and
 * write_json returns either text or an error. The reader cases check that each number keeps the
 * kind that fits it and writes back in a fixed form, and that negative zero becomes a float. They
 * also check that a repeated key keeps its last value and that malformed text fails without
 * throwing. The writer cases check compact output, key order for Json against OrderedJson, and
 * refusal of invalid UTF-8.
 */
#include "trellis/json.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace trellis {
namespace {

// One reader case: the input text, the kind of value it must parse to, and the text dump() must
// give back.
struct NumberCase {
  const char* text;
  Json::value_t type;
  const char* written;
};

TEST(JsonReader, NumbersKeepTheirKind) {
  // Integers that fit an unsigned 64-bit value stay unsigned, and negative ones that fit a signed
  // 64-bit value stay signed. One step past either bound (18446744073709551616,
  // -9223372036854775809) falls back to a float. A float dumps with a fraction or an exponent, so
  // 7e0 writes as 7.0.
  const NumberCase cases[] = {
      {"7", Json::value_t::number_unsigned, "7"},
      {"-1", Json::value_t::number_integer, "-1"},
      {"0", Json::value_t::number_unsigned, "0"},
      {"7.0", Json::value_t::number_float, "7.0"},
      {"7e0", Json::value_t::number_float, "7.0"},
      {"1.5", Json::value_t::number_float, "1.5"},
      {"1e300", Json::value_t::number_float, "1e+300"},
      {"-0", Json::value_t::number_float, "-0.0"},
      {"-0.0", Json::value_t::number_float, "-0.0"},
      {"18446744073709551615", Json::value_t::number_unsigned, "18446744073709551615"},
      {"18446744073709551616", Json::value_t::number_float, "1.8446744073709552e+19"},
      {"-9223372036854775808", Json::value_t::number_integer, "-9223372036854775808"},
      {"-9223372036854775809", Json::value_t::number_float, "-9.223372036854776e+18"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto value = parse_json(c.text);
    ASSERT_TRUE(value.has_value()) << value.error();
    EXPECT_EQ(value->type(), c.type);
    EXPECT_EQ(value->dump(), c.written);
  }
  // The dumped text shows the minus sign; this checks that the stored double itself carries the
  // sign bit.
  EXPECT_TRUE(std::signbit(parse_json("-0")->get<double>()));
}

TEST(JsonReader, NegativeZeroRewriteLeavesStringsAndOtherNumbersAlone) {
  auto value = parse_json(R"({"a":"-0","b":-0,"c":[-0,-0.5,-01e1],"d":"x\"-0"})");
  // -01e1 is not JSON: the whole text must fail, not be repaired.
  EXPECT_FALSE(value.has_value());

  // With -0e1, which is valid JSON, the bare -0 and -0e1 become -0.0 floats. The string values
  // "-0", including the one after an escaped quote, stay as they are, and -0.5 keeps its own text.
  value = parse_json(R"({"a":"-0","b":-0,"c":[-0,-0.5,-0e1],"d":"x\"-0"})");
  ASSERT_TRUE(value.has_value()) << value.error();
  EXPECT_EQ(value->dump(), R"({"a":"-0","b":-0.0,"c":[-0.0,-0.5,-0.0],"d":"x\"-0"})");
}

TEST(JsonReader, RepeatedKeyKeepsItsLastValue) {
  auto value = parse_json(R"({"days":1,"days":2})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ((*value)["days"], 2);
}

TEST(JsonReader, MalformedTextIsAnErrorNotAnException) {
  // Empty input, unclosed containers, missing values, trailing commas, truncated literals and
  // content after a complete value each give an error value; a thrown exception would end the test
  // instead.
  for (const char* text : {"", "{", "{\"a\":}", "[1,]", "tru", "\"unterminated", "{} {}"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_json(text).has_value());
  }
}

// Json keeps object keys sorted by byte, so the uppercase "Zed" comes before the lowercase keys.
// OrderedJson below keeps insertion order.
TEST(JsonWriter, CompactWithKeysInAscendingByteOrder) {
  Json answer = Json::object();
  answer["started"] = false;
  answer["error"] = "unavailable";
  answer["Zed"] = nullptr;
  EXPECT_EQ(write_json(answer).value(), R"({"Zed":null,"error":"unavailable","started":false})");

  OrderedJson record = OrderedJson::object();
  record["status"] = "unavailable";
  record["available"] = false;
  EXPECT_EQ(write_json(record).value(), R"({"status":"unavailable","available":false})");
}

TEST(JsonWriter, InvalidUtf8IsTheWritersError) {
  // A string that is not valid UTF-8 makes writing fail with an error naming UTF-8, rather than
  // producing text.
  auto text = write_json(Json(std::string("\xff\xfe")));
  ASSERT_FALSE(text.has_value());
  EXPECT_NE(text.error().find("UTF-8"), std::string::npos) << text.error();
}

}  // namespace
}  // namespace trellis
