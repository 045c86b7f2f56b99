/*
 * Runs a table of accelerator strings through parse_accelerator, checking which ones parse and,
 * for those that do, the primary and shift flags, the key, and that the text is kept unchanged.
 */
#include <gtest/gtest.h>

#include "trellis/menu.hpp"

namespace trellis {
namespace {

TEST(Accelerator, ReadsModifiersThenOneKey) {
  struct Case {
    const char* text;
    bool parses;
    bool primary = false;
    bool shift = false;
    AcceleratorKey key = {};
  };
  // Refused rows give only the text and false; their other fields keep the defaults and are never
  // read.
  const Case cases[] = {
      {"CmdOrCtrl+,", true, true, false, ','},
      {"CmdOrCtrl+R", true, true, false, 'r'},  // either case names the letter's key
      {"Ctrl+Shift+F5", true, true, true, FunctionKey{5}},
      {"CmdOrCtrl++", true, true, false, '+'},
      {"CmdOrCtrl+Plus", true, true, false, '+'},
      {"Enter", true, false, false, NamedKey::enter},
      {"return", true, false, false, NamedKey::enter},
      {"Esc", true, false, false, NamedKey::escape},
      {"Shift+Space", true, false, true, ' '},
      {"", false},
      {"CmdOrCtrl+", false},
      {"Ctrl+Q+W", false},
      {"Hyper+Q", false},
      {"CmdOrCtrl+F25", false},
      {"CmdOrCtrl+F0", false},
      {"CmdOrCtrl+Comma Dot", false},
  };
  for (const Case& row : cases) {
    const auto parsed = parse_accelerator(row.text);
    // ASSERT_EQ ends the whole test on the first row whose parse outcome is wrong, so later rows
    // go unchecked.
    ASSERT_EQ(parsed.has_value(), row.parses) << row.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->primary, row.primary) << row.text;
    EXPECT_EQ(parsed->shift, row.shift) << row.text;
    EXPECT_EQ(parsed->key, row.key) << row.text;
    // The kept text must equal the input exactly, so "return" stays lowercase even though its key
    // is NamedKey::enter.
    EXPECT_EQ(parsed->text, row.text) << "kept as written";
  }
}

}  // namespace
}  // namespace trellis
