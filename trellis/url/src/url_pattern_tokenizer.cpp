/*
 * Splits pattern text into tokens. The constructor decodes the UTF-8 input into code points and
 * their byte offsets. run then walks the code points, classifying single symbols directly and
 * calling name and regexp for ':name' and '(regexp)'; add_token cuts each token's text from the
 * input and moves index_ past it. Each token records the byte offset where it starts, and the list
 * always ends with an empty end token. Under the lenient policy a syntax error becomes an
 * invalid-character token and scanning resumes after it; under the strict policy the error is
 * returned.
 */
#include "url_pattern_tokenizer.hpp"

#include <optional>

#include "url_pattern_regex.hpp"

namespace trellis::detail {

namespace {

// Turns a code point back into UTF-8 so the identifier regexps can test it; for example, U+00E9
// becomes the bytes C3 A9.
std::string encode_utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

// Unicode identifier classes for names beyond ASCII. The expressions are compiled once and only
// read afterwards.
bool matches_identifier_class(char32_t c, bool first) {
  // A function-local static is initialized once even with concurrent callers; value() throws if
  // the expression fails to compile.
  static const std::optional<ComponentRegex> start =
      ComponentRegex::compile("^\\p{ID_Start}$", false).value();
  static const std::optional<ComponentRegex> rest =
      ComponentRegex::compile("^\\p{ID_Continue}$", false).value();
  return (first ? start : rest)->test(encode_utf8(c));
}

class Tokenizer {
 public:
  // A malformed byte decodes to U+FFFD with length 1, so every byte is covered. The extra final
  // offset, the input's length, gives an end to a span that runs to the last code point.
  Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {
    for (std::size_t offset = 0; offset < input.size();) {
      std::size_t length = 0;
      code_points_.push_back(decode_utf8(input, offset, length));
      offsets_.push_back(offset);
      offset += length;
    }
    offsets_.push_back(input.size());
  }

  Outcome<std::vector<Token>> run();

 private:
  std::size_t size() const { return code_points_.size(); }
  void seek_and_get_next(std::size_t index) {
    next_index_ = index;
    get_next();
  }
  // Callers keep next_index_ below size().
  void get_next() { code_point_ = code_points_[next_index_++]; }

  // The token's text covers value_length code points from value_position, while its position is
  // the byte offset of index_, its first code point. For example, ':id' gives a name token at
  // offset 0 with the text 'id'.
  void add_token(TokenType type, std::size_t next_position, std::size_t value_position,
                 std::size_t value_length) {
    std::size_t begin = offsets_[value_position];
    std::size_t end = offsets_[value_position + value_length];
    tokens_.push_back(
        Token{type, offsets_[index_], std::string(input_.substr(begin, end - begin))});
    index_ = next_position;
  }
  void add_token(TokenType type, std::size_t next_position, std::size_t value_position) {
    add_token(type, next_position, value_position, next_position - value_position);
  }
  void add_token(TokenType type) { add_token(type, next_index_, index_); }

  // Lenient mode emits the code points from value_position up to next_position as one invalid
  // token and carries on at next_position.
  Outcome<void> tokenizing_error(std::size_t next_position, std::size_t value_position) {
    if (policy_ == TokenizePolicy::strict) {
      return fail("invalid pattern syntax at offset " + std::to_string(offsets_[value_position]));
    }
    add_token(TokenType::invalid_character, next_position, value_position);
    return {};
  }

  Outcome<void> name();
  Outcome<void> regexp();

  std::string_view input_;
  TokenizePolicy policy_;
  std::vector<char32_t> code_points_;
  std::vector<std::size_t> offsets_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
};

// Reads the longest run of name code points after ':', with the stricter start rule for the first
// one. An empty name, as in ':1' or a trailing ':', is an error that covers only the ':'.
Outcome<void> Tokenizer::name() {
  std::size_t name_position = next_index_;
  std::size_t name_start = name_position;
  while (name_position < size()) {
    seek_and_get_next(name_position);
    if (!is_valid_name_code_point(code_point_, name_position == name_start)) break;
    name_position = next_index_;
  }
  if (name_position <= name_start) return tokenizing_error(name_start, index_);
  add_token(TokenType::name, name_position, name_start);
  return {};
}

// Reads up to the matching ')', with depth counting nested parentheses. Only ASCII is accepted and
// the text cannot begin with '?'. Each nested '(' must be followed by '?', and a backslash needs a
// following code point.
Outcome<void> Tokenizer::regexp() {
  std::size_t depth = 1;
  std::size_t position = next_index_;
  std::size_t start = position;
  while (position < size()) {
    seek_and_get_next(position);
    if (code_point_ >= 0x80) return tokenizing_error(start, index_);
    if (position == start && code_point_ == '?') return tokenizing_error(start, index_);
    if (code_point_ == '\\') {
      if (position == size() - 1) return tokenizing_error(start, index_);
      get_next();
      if (code_point_ >= 0x80) return tokenizing_error(start, index_);
      position = next_index_;
      continue;
    }
    if (code_point_ == ')') {
      if (--depth == 0) {
        position = next_index_;
        break;
      }
    } else if (code_point_ == '(') {
      ++depth;
      if (position == size() - 1) return tokenizing_error(start, index_);
      std::size_t temporary = next_index_;
      get_next();
      if (code_point_ != '?') return tokenizing_error(start, index_);
      // Restores next_index_ so the '?' is read again as an ordinary code point in the next round.
      next_index_ = temporary;
    }
    position = next_index_;
  }
  if (depth != 0) return tokenizing_error(start, index_);
  // The text leaves out the closing ')'. For '(a+)', start is 1 and position ends at 4, so the
  // length is 2 and the value is 'a+'; '()' gives length 0.
  std::size_t length = position - start - 1;
  if (length == 0) return tokenizing_error(start, index_);
  add_token(TokenType::regexp, position, start, length);
  return {};
}

Outcome<std::vector<Token>> Tokenizer::run() {
  while (index_ < size()) {
    seek_and_get_next(index_);
    Outcome<void> step;
    switch (code_point_) {
      case '*':
        add_token(TokenType::asterisk);
        break;
      case '+':
      case '?':
        add_token(TokenType::other_modifier);
        break;
      case '\\':
        // A backslash at the very end has nothing to escape. Otherwise the token holds only the
        // escaped code point, without the backslash.
        if (index_ == size() - 1) {
          step = tokenizing_error(next_index_, index_);
        } else {
          std::size_t escaped_index = next_index_;
          get_next();
          add_token(TokenType::escaped_character, next_index_, escaped_index);
        }
        break;
      case '{':
        add_token(TokenType::open);
        break;
      case '}':
        add_token(TokenType::close);
        break;
      case ':':
        step = name();
        break;
      case '(':
        step = regexp();
        break;
      default:
        // Any other code point, including '/' and a lone ')', is a plain character.
        add_token(TokenType::character);
        break;
    }
    if (!step) return std::unexpected(std::move(step.error()));
  }
  // The end token has empty text and sits at the input's byte length.
  add_token(TokenType::end, index_, index_);
  return std::move(tokens_);
}

}  // namespace

// offset must be below input.size(). The lead byte sets how many continuation bytes follow and
// keeps its low 6 minus count bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9. A stray
// continuation byte, a lead above F4, a truncated sequence or a bad continuation gives U+FFFD with
// length 1.
char32_t decode_utf8(std::string_view input, std::size_t offset, std::size_t& length) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(input[i]); };
  unsigned char lead = byte(offset);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t count = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
  if (count == 0 || lead > 0xf4) return 0xfffd;
  char32_t value = lead & (0x3f >> count);
  for (std::size_t i = 1; i <= count; ++i) {
    if (offset + i >= input.size() || (byte(offset + i) & 0xc0) != 0x80) return 0xfffd;
    value = (value << 6) | (byte(offset + i) & 0x3f);
  }
  length = count + 1;
  return value;
}

Outcome<std::vector<Token>> tokenize(std::string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

// Accepts ASCII letters, '$' and '_', plus digits after the first code point. Beyond ASCII, ZWNJ
// and ZWJ are accepted after the first, and the rest go through the ID_Start and ID_Continue
// classes.
bool is_valid_name_code_point(char32_t c, bool first) {
  if (c < 0x80) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_';
    return first ? letter : letter || (c >= '0' && c <= '9');
  }
  if (!first && (c == 0x200c || c == 0x200d)) return true;
  return matches_identifier_class(c, first);
}

}  // namespace trellis::detail
