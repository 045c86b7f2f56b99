#include "trellis/json.hpp"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

std::string repeated(std::string_view text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += text;
  return all;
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

// Where two values differ in value or in type (a float negative zero against a positive one, an
// unsigned integer against a signed one of the same value), the path to the first difference;
// empty where they are the same.
template <class J>
std::string first_difference(const J& a, const J& b, const std::string& path = "$") {
  if (a.type() != b.type()) {
    return path + ": " + std::string(a.type_name()) + " against " + std::string(b.type_name());
  }
  switch (a.type()) {
    case J::value_t::number_float: {
      const double x = a.template get<double>();
      const double y = b.template get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0 ? ""
                                                : path + ": " + a.dump() + " against " + b.dump();
    }
    case J::value_t::array:
      if (a.size() != b.size())
        return path + ": " + std::to_string(a.size()) + " elements against " +
               std::to_string(b.size());
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (auto found = first_difference(a[i], b[i], path + "[" + std::to_string(i) + "]");
            !found.empty())
          return found;
      }
      return "";
    case J::value_t::object: {
      if (a.size() != b.size())
        return path + ": " + std::to_string(a.size()) + " members against " +
               std::to_string(b.size());
      for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x.key() != y.key()) return path + ": key " + x.key() + " against " + y.key();
        if (auto found = first_difference(x.value(), y.value(), path + "." + x.key());
            !found.empty())
          return found;
      }
      return "";
    }
    default:
      return a == b ? "" : path + ": " + a.dump() + " against " + b.dump();
  }
}

// The reader, from a view and from a string that it may take from, reads `text` exactly as the
// library's own reader does: the same value of the same types, or the same refusal.
void expect_read_as_the_library_reads(std::string_view text) {
  const auto reference = detail::parse_json_reference(text);
  std::string in_place(text);
  const std::expected<Json, std::string> readings[] = {parse_json(text),
                                                       parse_json_in_place(std::move(in_place))};
  for (const auto& read : readings) {
    ASSERT_EQ(read.has_value(), reference.has_value())
        << (read ? read->dump() : read.error()) << " against "
        << (reference ? reference->dump() : reference.error());
    if (reference) {
      EXPECT_EQ(first_difference(*read, *reference), "");
    } else {
      EXPECT_EQ(read.error(), reference.error());
    }
  }
}

TEST(JsonReader, ReadsAsTheLibraryReaderDoes) {
  using namespace std::string_literals;
  const std::string cases[] = {
      // Numbers and their kinds.
      "0",
      "7",
      "-1",
      "-0",
      "-0.0",
      "0.0",
      "-0e0",
      "1e-0",
      "1E+2",
      "1.0",
      "-1.5",
      "[0,-0,7,-7]",
      "18446744073709551615",
      "18446744073709551616",
      "9223372036854775807",
      "9223372036854775808",
      "-9223372036854775808",
      "-9223372036854775809",
      "123456789012345678901234567890",
      "-123456789012345678901234567890",
      "[18446744073709551616,-9223372036854775809]",
      "1e400",
      "-1e400",
      "[1,1e309]",
      "1.7976931348623157e308",
      "1.7976931348623159e308",
      "1e-400",
      "-1e-400",
      "5e-324",
      "2.4703282292062327e-324",
      "2.2250738585072011e-308",
      "0.1",
      "0.1000000000000000055511151231257827021181583404541015625",
      "9007199254740993.0",
      "3.141592653589793238462643383279502884197169399375105820974944",
      "1e22",
      "1e23",
      "0.000000000000000000000000000000000000001",
      "[01]",
      "[-01]",
      "[-]",
      "[1.]",
      "[.5]",
      "[1e]",
      "[1e+]",
      "[+1]",
      "[Infinity]",
      "[NaN]",
      "[-0x1]",
      "[1-0]",
      "[--0]",
      "-",
      // Arrays of plain integers, read from their text, and what stops that road part way.
      "[ 1 , 2 ]",
      "[1\t,\n-2\r]",
      "[ ]",
      "[0,00]",
      "[1,2,]",
      "[1 2]",
      "[1,2.5]",
      "[1,2e1]",
      "[1,[2]]",
      R"([1,"a"])",
      "[[[[[1,2,3]]]],[-0,0]]",
      "[999999999999999999,-999999999999999999]",
      "[1000000000000000000,-1000000000000000000]",
      "[9223372036854775807,-9223372036854775808,18446744073709551615]",
      "[1,2]x",
      "[1,2",
      R"({"rgba":[0,255,17],"width":1})",
      // Digits read eight at a time, and past eight; commas found 64 bytes at a time, with a
      // fault in a later block; the last element close to the end of the text.
      "[12345678,-87654321,123456789,-123456789,10000000,0]",
      "[ 12345678 , 123456789 ,-0 ]",
      "[" + repeated("17,", 40) + "0]",
      "[" + repeated("17,", 40) + "01]",
      "[" + repeated("1,", 32) + "1-1]",
      "[" + repeated("255,", 30) + ",1]",
      "[" + repeated("-255,", 30) + "-]",
      "[" + repeated("9,", 50) + "1e5]",
      "[" + repeated("9,", 50) + "9 ,9]",
      "[7]",
      "[-7]",
      "[12345678]",
      // Repeated keys keep their last value; keys in any order.
      R"({"a":1,"a":2})",
      R"({"b":1,"a":2,"b":[3]})",
      R"({"z":1,"y":{"x":2,"x":-0},"":0})",
      // Strings and their escapes.
      R"("")",
      R"("plain")",
      R"("\"\\\/\b\f\n\r\t")",
      R"("\u0041\u00e9\u20AC\uffff")",
      R"("\ud83d\ude00")",
      R"("\uD83D\uDE00 and after")",
      R"("\ud83d")",
      R"("\ud83d\n")",
      R"("\ud83dx")",
      R"("\ud83d\u0041")",
      R"("\ude00")",
      R"("\ud83d\ud83d")",
      R"("\u00")",
      R"("\u00e")",
      R"("\uZZZZ")",
      R"("\x")",
      R"("\)",
      R"("\u0000")",
      "\"a\x01b\"",
      "\"a\nb\"",
      "\"tab\there\"",
      "\"\x7f\"",
      "\"nul \0 inside\""s,
      R"(["a\"b","c\\","\\\"",""])",
      R"({"\u0041":1,"A":2})",
      R"({"\ud83d":1})",
      "\"" + std::string(40, 'x') + "\\n" + std::string(40, 'y') + "\"",
      // Invalid UTF-8, in strings and in keys, and outside them.
      "\"\xff\"",
      "\"a\xc3\"",
      "\"\xc3\xa9\"",
      "\"\xc0\xaf\"",
      "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"",
      "\"\xe2\x82\"",
      "{\"\xff\":1}",
      "{\"k\xe9y\":1}",
      "[1]\xff",
      "\xef\xbb\xbf[1]",
      "\xef\xbb\xbf",
      // Other literals and structure.
      "null",
      "true",
      "false",
      "nul",
      "tru",
      "fals",
      "truex",
      "[true,false,null]",
      "[nulll]",
      "[]",
      "{}",
      "[[]]",
      R"({"a":[]})",
      R"({"a":{}})",
      "[1,2,3]",
      R"({"a":1})",
      "",
      " ",
      "\t\r\n",
      " \t\r\n[1, 2 ,3 ] \n",
      "[1]x",
      "{} {}",
      "1 2",
      "[1,]",
      "[,1]",
      R"({"a":1,})",
      R"({"a" 1})",
      R"({"a":})",
      "{1:2}",
      R"({"a":1 "b":2})",
      "[1 2]",
      "]",
      "}",
      "[",
      "{",
      "[[]",
      "[]]",
      R"({"a":[}])",
      "\"unterminated",
      "[1]\0"s,
      "\0"s,
      "[\"a\"]\0"s,
      "\v[1]",
      "\f[1]",
      "[1]\v",
      // Nesting at and beyond the limit, with other faults around it.
      nested(128),
      nested(129),
      nested(128, "-0"),
      "x" + nested(129),
      nested(129) + "x",
      std::string(128, '[') + "1",
      std::string(129, '['),
      "[" + nested(128) + "]",
      R"({"a":)" + nested(127) + "}",
      R"({"a":)" + nested(128) + "}",
      std::string(128, '[') + R"("]]]]",[])" + std::string(128, ']'),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 80)));
    expect_read_as_the_library_reads(text);
  }
}

// An array of digits and commas only, three bytes or more into the text (an image's bytes), is read
// 64 bytes at a time: elements of up to three digits a block at once, a block with a longer one
// element by element, and the faults that each block's bitmasks find (an empty element, a leading
// zero), wherever they fall against the blocks' edges and the end of the text.
TEST(JsonReader, ArraysOfDigitsReadAsTheLibraryReaderDoes) {
  const std::pair<std::string_view, std::string_view> around[] = {
      {R"({"rgba":[)", "]}"},
      {R"({"x":"yy","rgba":[)", R"(],"width":1})"},
      {"[[[", "]]]"},
      {"[ [ [ ", "] ] ]"},
  };
  // Faults, elements of more than three digits, and both together.
  const std::string_view tails[] = {"0",
                                    "05",
                                    "00",
                                    "012",
                                    "05,1",
                                    "012,1",
                                    "00,1",
                                    ",1",
                                    "1,",
                                    "0,0",
                                    "999",
                                    "999,99",
                                    "1234,1",
                                    "1000,1",
                                    "99999,7",
                                    "99999,7,05",
                                    "18446744073709551615,1",
                                    "123456789012345678901,1"};
  const std::string_view elements[] = {"7,", "25,", "255,"};
  for (const auto& [before, after] : around) {
    std::string leading;
    // So that each tail starts at every offset in a block (three elements take nine bytes).
    for (std::size_t count = 0; count < 192; ++count) {
      for (std::string_view tail : tails) {
        // Last, where the text ends within the block, and with a block of elements after it.
        for (std::string_view then :
             {"", ",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21"}) {
          const std::string text = std::string(before) + leading + std::string(tail) +
                                   std::string(then) + std::string(after);
          SCOPED_TRACE(testing::PrintToString(text));
          expect_read_as_the_library_reads(text);
        }
      }
      leading += elements[count % 3];
    }
  }
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

TEST(JsonReader, ReadsTheFuzzCorpusAsTheLibraryReaderDoes) {
  auto files = files_in(TRELLIS_JSON_READER_CORPUS);
  ASSERT_FALSE(files.empty()) << TRELLIS_JSON_READER_CORPUS;
  const auto regressions = files_in(TRELLIS_JSON_READER_REGRESSIONS);
  files.insert(files.end(), regressions.begin(), regressions.end());
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    expect_read_as_the_library_reads(text);
  }
}

TEST(JsonReader, LargeShapesReadAsTheLibraryReaderDoes) {
  std::string numbers = "[";
  for (int i = 0; i < 100'000; ++i) numbers += std::to_string(i % 256) + ",";
  numbers += "-0]";
  std::string strings = "[";
  for (int i = 0; i < 1000; ++i)
    strings += R"("a\"b\\c\u00e9\ud83d\ude00\n)" + std::string(i % 40, 'x') + R"(",)";
  strings += R"(""])";
  const std::string cases[] = {
      R"({"pad":")" + std::string(1 << 20, 'x') + R"("})",
      numbers,
      strings,
      // A fault after megabytes of good text.
      R"({"pad":")" + std::string(1 << 20, 'x') + "\xff\"}",
      numbers.substr(0, numbers.size() - 1) + ",]",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    expect_read_as_the_library_reads(text);
  }
}

// A string that holds most of a body takes the body's buffer, filled only once the whole value is
// read: wherever it lies, however it is escaped, and when a repeated key or a fault later in the
// text undoes it.
TEST(JsonReader, ALargeStringThatTakesTheBodysBufferReadsAsTheLibraryReaderDoes) {
  const std::string pad(4096, 'x');
  const std::string escaped = R"(a\"b\\c\/\n\u00e9\ud83d\ude00)" + pad + R"(\t\u0041)";
  std::string deep = "[[[[[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,\"" + pad + "\"]]]]]";
  const std::string cases[] = {
      "\"" + pad + "\"",
      "\"" + escaped + "\"",
      R"({"pad":")" + escaped + R"(","n":1})",
      R"({"a":0,"pad":")" + pad + R"(","z":[true,null,-0]})",
      // Past the depth that counts its elements first, so the array grows as it is read.
      deep,
      // The taking string is undone by a later value for its key; or a later one takes its place.
      R"({"pad":")" + pad + R"(","pad":"short"})",
      R"({"pad":{"in":[")" + pad + R"("]},"pad":1})",
      R"({"pad":"short","pad":")" + pad + R"("})",
      R"({"other":")" + pad + R"(","pad":2,"pad":3})",
      // Faults after it: the library reads the text untouched.
      R"({"pad":")" + pad + R"(","n":1e999})",
      R"({"pad":")" + pad + R"("} trailing)",
      R"({"pad":")" + pad + R"(\q"})",
      R"({"pad":")" + pad + R"(\ud83d"})",
      R"({"pad":")" + pad + R"("")",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    expect_read_as_the_library_reads(text);
  }
}

// Discarding frees every level (the sanitizer builds see a leak or a double free) and leaves null,
// however deep a value that a command built nests. Each value is made where it is discarded: the
// library's own copy of a deep value recurses.
TEST(JsonDiscard, FreesEveryLevelAndLeavesNull) {
  const std::function<Json()> makers[] = {
      [] { return Json(nullptr); },
      [] { return Json("a string long enough to live on the heap, not in the value"); },
      [] { return Json::array(); },
      [] { return Json::object(); },
      [] {
        Json numbers = Json::array();
        for (int i = 0; i < 100'000; ++i) numbers.push_back(i);
        return numbers;
      },
      // Arrays freed in one pass where no element owns anything, and those where one does, last.
      [] {
        return Json{{"rgba", {1, -2, 2.5, true, nullptr, -0.0}}, {"also", {7, 8}}};
      },
      [] {
        return Json{1, 2, "a string long enough to live on the heap, not in the value"};
      },
      [] {
        return Json{1, 2, Json::array()};
      },
      [] {
        return Json{1, 2, Json::object()};
      },
      [] {
        return Json{1, 2, Json::binary({1, 2, 3})};
      },
      [] {
        Json deep = Json::array();
        Json* innermost = &deep;
        for (int i = 0; i < 10'000; ++i) innermost = &innermost->emplace_back(Json::array());
        *innermost = {{"key", std::string(100, 'x')}};
        return deep;
      },
      [] {
        return parse_json(
                   R"({"rows":[{"id":1,"tags":["a","b"],"more":{}},{"id":2,"tags":[[],[[]]]}],"":-0})")
            .value();
      },
  };
  for (const auto& make : makers) {
    Json value = make();
    discard_json(value);
    EXPECT_TRUE(value.is_null());
  }
}

struct WriteCase {
  const char* name;
  Json value;
};

TEST(JsonWriter, WritesAsTheLibraryWriterDoes) {
  std::string every_byte;
  for (int c = 1; c < 0x80; ++c) every_byte.push_back(static_cast<char>(c));
  std::string long_escapes;
  for (int i = 0; i < 200; ++i) long_escapes += std::string(i % 19, 'a') + "\"\\\n\x01/\x7f";
  Json small_numbers = Json::array();
  for (std::uint64_t n = 0; n <= 1001; ++n) small_numbers.push_back(n);
  small_numbers.push_back(std::int64_t{5});
  small_numbers.push_back(-5);
  small_numbers.push_back(0.0);
  // Runs of unsigned numbers, long and short, broken by other values.
  Json runs = Json::array();
  for (std::uint64_t n = 0; n < 3000; ++n) {
    if (n % 700 == 3) runs.push_back("x");
    if (n % 900 == 5) runs.push_back({n, -1});
    if (n % 1100 == 0) runs.push_back(-0.0);
    runs.push_back(n % 3 == 0 ? std::numeric_limits<std::uint64_t>::max() - n : n);
  }
  runs.push_back(1.5);
  const WriteCase cases[] = {
      {"null", nullptr},
      {"unsigned numbers to 1001, among other numbers", small_numbers},
      {"runs of unsigned numbers among other values", runs},
      {"a first element that is no unsigned number", {-1, 2, 3}},
      {"booleans", {true, false}},
      {"integers",
       {0, 7, -1, std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::uint64_t>::max()}},
      {"floats",
       {0.0, -0.0, 0.1, 1.5, -2.25, 1e300, -1e300, 5e-324, 1e-7, 1e-5, 1e21, 1e22, 1e16,
        123456789.0, DBL_MAX, DBL_MIN, 1.0 / 3, 2e-05, 9007199254740993.0}},
      {"not finite",
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}},
      {"empty string", ""},
      {"every ASCII byte", every_byte},
      {"escapes among long text", long_escapes},
      {"UTF-8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbf"},
      {"a string of 1 MiB", std::string(1 << 20, 'x')},
      {"objects", {{"b", 1}, {"a", {{"\n", "\x1f"}, {"", Json::array()}}}, {"c", Json::object()}}},
      {"nested", Json::parse(R"([[[{"a":[1,[2,[3.5,"x"]]]}]]])")},
      {"binary", Json::binary({1, 2, 3})},
      {"invalid UTF-8", "\xff\xfe"},
      {"invalid UTF-8 at the end", "abc\xc3"},
      {"overlong UTF-8", "\xc0\xaf"},
      {"encoded surrogate", "\xed\xa0\x80"},
      {"invalid UTF-8 in a key", {{"ok", 1}, {"k\xe9y", 2}}},
      {"invalid UTF-8 deep inside", {1, {2, {"fine", std::string(100, 'y') + "\x80"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reference = detail::write_json_reference(c.value);
    const auto written = write_json(c.value);
    ASSERT_EQ(written.has_value(), reference.has_value()) << (written ? *written : written.error());
    if (reference) {
      EXPECT_EQ(*written, *reference);
    } else {
      EXPECT_EQ(written.error(), reference.error());
    }
    OrderedJson ordered = c.value;
    EXPECT_EQ(write_json(ordered), detail::write_json_reference(ordered));
  }
  OrderedJson record = OrderedJson::object();
  record["z"] = -0.0;
  record["a"] = {1, "x\ty"};
  EXPECT_EQ(write_json(record), detail::write_json_reference(record));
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
