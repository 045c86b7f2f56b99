#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "url_pattern_outcome.hpp"

namespace trellis::detail {

enum class TokenType {
  open,
  close,
  regexp,
  name,
  character,
  escaped_character,
  other_modifier,
  asterisk,
  end,
  invalid_character,
};

struct Token {
  TokenType type;
  std::size_t index;  // byte offset of the token in the input
  std::string value;
};

// Strict tokenizing fails on a malformed name or regexp; lenient tokenizing (used for constructor
// strings) turns it into invalid-character tokens instead.
enum class TokenizePolicy { strict, lenient };

Outcome<std::vector<Token>> tokenize(std::string_view input, TokenizePolicy policy);

bool is_valid_name_code_point(char32_t code_point, bool first);

// Decodes one UTF-8 sequence at `offset`; a malformed byte decodes as U+FFFD of length 1.
char32_t decode_utf8(std::string_view input, std::size_t offset, std::size_t& length);

}  // namespace trellis::detail
