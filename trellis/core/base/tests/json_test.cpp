#include "trellis/json.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace trellis {
namespace {

struct NumberCase {
  const char* text;
  Json::value_t type;
  const char* written;
};

TEST(JsonReader, NumbersKeepTheirKind) {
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
      // An exponent's "-0" is part of its number, not a negative zero of its own.
      {"1e-0", Json::value_t::number_float, "1.0"},
      {"1E-0", Json::value_t::number_float, "1.0"},
      {"1.5e-0", Json::value_t::number_float, "1.5"},
      {"0e-0", Json::value_t::number_float, "0.0"},
      {"-0e5", Json::value_t::number_float, "-0.0"},
      {"-0e-0", Json::value_t::number_float, "-0.0"},
      {"2E-05", Json::value_t::number_float, "2e-05"},
      {"1e-400", Json::value_t::number_float, "0.0"},
      {" -0 ", Json::value_t::number_float, "-0.0"},
      {"[-0]", Json::value_t::array, "[-0.0]"},
      {R"({"a":-0})", Json::value_t::object, R"({"a":-0.0})"},
      {R"({"days":1e-0,"x":[-0,1E-0]})", Json::value_t::object, R"({"days":1.0,"x":[-0.0,1.0]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto value = parse_json(c.text);
    ASSERT_TRUE(value.has_value()) << value.error();
    EXPECT_EQ(value->type(), c.type);
    EXPECT_EQ(value->dump(), c.written);
  }
  EXPECT_TRUE(std::signbit(parse_json("-0")->get<double>()));
}

TEST(JsonReader, NegativeZeroRewriteLeavesStringsAndOtherNumbersAlone) {
  auto value = parse_json(R"({"a":"-0","b":-0,"c":[-0,-0.5,-01e1],"d":"x\"-0"})");
  // -01e1 is not JSON: the whole text must fail, not be repaired.
  EXPECT_FALSE(value.has_value());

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
  for (const char* text :
       {"", "{", "{\"a\":}", "[1,]", "tru", "\"unterminated", "{} {}", "]", "[\"\\",
        // Numbers that are not JSON, around the negative-zero rewrite.
        "-", "--0", "-01", "01", "+1", ".5", "1.", "-0.", "1e", "1e-", "1e-0.0", "1-0", "0-0",
        "-0-0", "1e-0e", "[-0,]", "{\"a\":-0,}", "-0x"}) {
    SCOPED_TRACE(text);
    auto value = parse_json(text);
    ASSERT_FALSE(value.has_value()) << value->dump();
    EXPECT_NE(value.error().find("parse_error"), std::string::npos) << value.error();
  }
}

TEST(JsonReader, NumbersBeyondTheRangeOfADoubleAreAnErrorNotAnException) {
  for (const char* text : {"1e400", "-1e999", R"({"days":-1e999})", "[1,2,1.8e308]", "1E+400"}) {
    SCOPED_TRACE(text);
    auto value = parse_json(text);
    ASSERT_FALSE(value.has_value()) << value->dump();
    EXPECT_NE(value.error().find("number overflow"), std::string::npos) << value.error();
  }
}

std::string nested(std::size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(JsonReader, NestingDeeperThanTheLimitIsRefused) {
  ASSERT_EQ(max_json_depth, 128u);
  EXPECT_TRUE(parse_json(nested(127, "-0")).has_value());
  auto deepest = parse_json(nested(128, "-0"));
  ASSERT_TRUE(deepest.has_value());
  EXPECT_EQ(deepest->dump(), nested(128, "-0.0"));

  std::string objects;
  for (int i = 0; i < 129; ++i) objects += R"({"a":)";
  objects += "1" + std::string(129, '}');
  const std::string refused[] = {
      nested(129),
      objects,
      R"({"event":"x","payload":)" + nested(200'000) + "}",
      std::string(16 * 1024 * 1024, '['),
      // Refused before the text is found malformed.
      "x" + nested(129),
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text.substr(0, 40));
    auto value = parse_json(text);
    ASSERT_FALSE(value.has_value());
    EXPECT_TRUE(value.error().starts_with("nesting deeper than 128 levels at byte "))
        << value.error();
  }
  EXPECT_EQ(parse_json(nested(129)).error(), "nesting deeper than 128 levels at byte 129");
}

TEST(JsonReader, OnlyBracketsOutsideStringsCountAsNesting) {
  const std::string brackets(1000, '[');
  const std::string accepted[] = {
      R"([")" + brackets + R"("])",
      R"(["\")" + brackets + R"(\\", "\"{{{{"])",
      // Depth comes back down: many deep values side by side.
      "[" + nested(127) + "," + nested(127) + "," + nested(127) + "]",
  };
  for (const std::string& text : accepted) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_TRUE(parse_json(text).has_value()) << parse_json(text).error();
  }
  // A closing bracket inside a string does not bring the depth down.
  auto refused = parse_json(std::string(128, '[') + R"("]]]]",[])" + std::string(128, ']'));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "nesting deeper than 128 levels at byte 136");
}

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
  auto text = write_json(Json(std::string("\xff\xfe")));
  ASSERT_FALSE(text.has_value());
  EXPECT_NE(text.error().find("UTF-8"), std::string::npos) << text.error();
}

}  // namespace
}  // namespace trellis
