#include <gtest/gtest.h>

#include <string>

#include "trellis/ascii_case.hpp"

namespace trellis {
namespace {

// Only A to Z change: their neighbours in ASCII, digits, punctuation and every byte of a UTF-8
// sequence stay as they are.
TEST(AsciiLower, FoldsOnlyTheLettersAToZ) {
  const std::pair<std::string, std::string> cases[] = {
      {"CorVANE", "corvane"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
      {"@[`{", "@[`{"},
      {"x-Y.z+1_", "x-y.z+1_"},
      {"\xC3\x84pfel \xC4\xB0", "\xC3\x84pfel \xC4\xB0"},  // Äpfel İ
      {std::string("A\0B", 3), std::string("a\0b", 3)},
      {"", ""},
  };
  for (const auto& [text, lowered] : cases) EXPECT_EQ(ascii_lower(text), lowered) << text;
}

}  // namespace
}  // namespace trellis
