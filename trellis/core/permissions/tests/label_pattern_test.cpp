#include "trellis/label_pattern.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using trellis::LabelPattern;

struct LabelCase {
  const char* pattern;
  std::string label;
  bool matches;
};

void PrintTo(const LabelCase& c, std::ostream* out) {
  *out << '"' << c.pattern << (c.matches ? "\" matches \"" : "\" refuses \"") << c.label << '"';
}

class LabelPatternTest : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelPatternTest, MatchesAsAShellPattern) {
  const LabelCase& c = GetParam();
  auto pattern = LabelPattern::compile(c.pattern);
  ASSERT_TRUE(pattern) << pattern.error().text();
  EXPECT_EQ(pattern->matches(c.label), c.matches)
      << "pattern \"" << c.pattern << "\" label \"" << c.label << "\"";
  EXPECT_EQ(pattern->text(), c.pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelPatternTest,
    testing::Values(
        // Without wildcards: equal byte for byte, nothing else.
        LabelCase{"main", "main", true}, LabelCase{"main", "Main", false},
        LabelCase{"main", "main2", false}, LabelCase{"main", "mai", false},
        LabelCase{"main", "", false}, LabelCase{"", "", true}, LabelCase{"", "main", false},
        LabelCase{"café", "cafe\xcc\x81", false},
        // "." and "+" are ordinary characters, not regular-expression syntax.
        LabelCase{"main.*", "main.settings", true}, LabelCase{"main.*", "mainXsettings", false},
        LabelCase{"a+", "aa", false},
        // "*": any run, including none.
        LabelCase{"*", "", true}, LabelCase{"*", "any label", true},
        LabelCase{"main-*", "main-1", true}, LabelCase{"main-*", "main-", true},
        LabelCase{"main-*", "main", false}, LabelCase{"*-view", "left-view", true},
        LabelCase{"*-view", "left-view2", false}, LabelCase{"a*b*c", "abc", true},
        LabelCase{"a*b*c", "aXbYc", true}, LabelCase{"a*b*c", "abcbc", true},
        LabelCase{"a*b*c", "acb", false}, LabelCase{"**", "x", true},
        // "?": exactly one character, which may be several bytes.
        LabelCase{"ma?n", "main", true}, LabelCase{"?", "", false}, LabelCase{"?", "ab", false},
        LabelCase{"?", "é", true},
        // Sets, ranges and their negation.
        LabelCase{"win[0-9]", "win7", true}, LabelCase{"win[0-9]", "winx", false},
        LabelCase{"win[!0-9]", "winx", true}, LabelCase{"win[^0-9]", "win7", false},
        LabelCase{"[ab]*", "bz", true}, LabelCase{"[]]", "]", true}, LabelCase{"[!]]", "a", true},
        LabelCase{"[!]]", "]", false}, LabelCase{"[a-]", "-", true},
        // A backslash takes the next character literally.
        LabelCase{"\\*", "*", true}, LabelCase{"\\*", "x", false}, LabelCase{"\\?", "?", true},
        LabelCase{"\\?", "x", false},
        // Bytes that are not UTF-8 match only themselves; escaped apart, a lead byte and a
        // continuation byte do not spell the character that the two bytes make together.
        LabelCase{"caf\xc3", "caf\xc3", true}, LabelCase{"caf\xc3", "caf\xc3\xa9", false},
        LabelCase{"caf\xc3\\\xa9", "caf\xc3\xa9", false},
        LabelCase{"caf\xc3\\\xa9", "caf\xc3\\\xa9", false}, LabelCase{"\\m\\a\\i\\n", "main", true},
        LabelCase{"\\m\\a\\i\\n", "\\main", false}));

TEST(LabelPatternCompile, RejectsMalformedPatterns) {
  for (const char* text : {"[abc", "main\\", "[z-a]", "win[!"}) {
    auto pattern = LabelPattern::compile(text);
    ASSERT_FALSE(pattern) << text;
    EXPECT_NE(pattern.error().text().find("invalid label pattern"), std::string::npos);
  }
}

}  // namespace
