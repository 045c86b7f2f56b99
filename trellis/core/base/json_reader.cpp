// The fast road of parse_json: simdjson checks the text's UTF-8, and the value is built in one
// pass over its bytes. Whatever this road is not sure to read exactly as the library does (an error
// of any kind, an integer beyond 64 bits, a float beyond a double) goes to the library's reader,
// which decides and words the answer; so both give the same values, of the same types, and the
// same refusals. The road reads nothing past the end of the text.
#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "json_scan.hpp"
#include "trellis/json.hpp"
#include "trellis/utf8.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trellis {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits at p (p + 4 <= end), or -1.
long code_unit_at(const char* p, const char* end) {
  if (end - p < 4) return -1;
  long unit = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hex_digit(p[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Where an unescaped string goes: appended to an empty std::string, or written forward over the
// text that holds it (it is never longer than its text).
struct AppendTo {
  std::string& out;
  void append(const char* p, const char* q) { out.append(p, q); }
  void push_back(char c) { out.push_back(c); }
};

struct WriteOver {
  char* at;
  void append(const char* p, const char* q) {
    std::memmove(at, p, static_cast<std::size_t>(q - p));
    at += q - p;
  }
  void push_back(char c) { *at++ = c; }
};

// Appended to `out` until the string's text, from `content` (after its opening quote) with its
// two quotes, is seen to hold at least half of a text of `whole` bytes; from there the string is
// only checked, and `large` says that it may take that text's buffer.
struct AppendUntilLarge {
  std::string& out;
  const char* content;
  std::size_t whole;
  bool large = false;
  void append(const char* p, const char* q) {
    if (!large && 2 * (static_cast<std::size_t>(q - content) + 2) >= whole) {
      large = true;
      std::string().swap(out);
    }
    if (!large) out.append(p, q);
  }
  void push_back(char c) {
    if (!large) out.push_back(c);
  }
};

// Unescapes the string whose text begins at `p` (after its opening quote) into `out`, and gives
// the end of its closing quote. The text's UTF-8 is checked already; nullptr on anything the
// library would refuse (a control character, a malformed escape, a surrogate without its pair).
template <class Out>
const char* read_string(const char* p, const char* end, Out&& out) {
  const char* stop = detail::find_escaped_in_json(p, end);
  for (;;) {
    out.append(p, stop);
    if (stop == end) return nullptr;
    if (*stop == '"') return stop + 1;
    if (*stop != '\\') return nullptr;
    p = stop + 2;
    if (p > end) return nullptr;
    switch (stop[1]) {
      case '"':
      case '\\':
      case '/':
        out.push_back(stop[1]);
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        const long unit = code_unit_at(p, end);
        if (unit < 0 || (unit >= 0xdc00 && unit <= 0xdfff)) return nullptr;
        p += 4;
        std::uint32_t code_point = static_cast<std::uint32_t>(unit);
        if (unit >= 0xd800 && unit <= 0xdbff) {
          if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return nullptr;
          const long low = code_unit_at(p + 2, end);
          if (low < 0xdc00 || low > 0xdfff) return nullptr;
          p += 6;
          code_point =
              0x10000 + ((code_point - 0xd800) << 10) + static_cast<std::uint32_t>(low - 0xdc00);
        }
        append_utf8(out, code_point);
        break;
      }
      default:
        return nullptr;
    }
    stop = detail::find_escaped_in_json(p, end);
  }
}

bool is_json_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `string` is one of the strings in `value`.
bool holds(const Json& value, const Json::string_t* string) {
  std::vector<const Json*> pending{&value};
  while (!pending.empty()) {
    const Json* next = pending.back();
    pending.pop_back();
    if (next->get_ptr<const Json::string_t*>() == string) return true;
    if (next->is_structured()) {
      for (const Json& child : *next) pending.push_back(&child);
    }
  }
  return false;
}

// Where an array's text from `p` stops holding only what an array of integers can (digits, '-',
// commas and whitespace), the commas before that (where the stop is the array's "]", one fewer than
// its elements, if it is one) and whether there is whitespace or a '-' among them.
struct IntegerSpan {
  const char* stop;
  std::size_t commas;
  bool whitespace;
  bool minus;
};

bool may_be_in_integers(char c) {
  return is_digit(c) || c == ',' || c == '-' || is_json_whitespace(c);
}

IntegerSpan scan_integer_span(const char* p, const char* end) {
  std::size_t commas = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i minus = _mm_set1_epi8('-');
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i carriage_return = _mm_set1_epi8('\r');
  // Commas are counted in each byte's lane (a comparison is -1 where true), and the lanes summed
  // before any of them can pass 255.
  __m128i lanes = _mm_setzero_si128();
  __m128i any_whitespace = _mm_setzero_si128();
  __m128i any_minus = _mm_setzero_si128();
  int blocks_in_lanes = 0;
  const auto sum_lanes = [&] {
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    commas += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    lanes = _mm_setzero_si128();
    blocks_in_lanes = 0;
  };
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i digit_value = _mm_sub_epi8(bytes, zero);
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(digit_value, nine), digit_value);
    const __m128i commas_here = _mm_cmpeq_epi8(bytes, comma);
    const __m128i whitespace = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, tab)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, newline), _mm_cmpeq_epi8(bytes, carriage_return)));
    const __m128i minus_here = _mm_cmpeq_epi8(bytes, minus);
    const __m128i allowed =
        _mm_or_si128(_mm_or_si128(digit, commas_here), _mm_or_si128(minus_here, whitespace));
    if (_mm_movemask_epi8(allowed) != 0xffff) break;
    any_whitespace = _mm_or_si128(any_whitespace, whitespace);
    any_minus = _mm_or_si128(any_minus, minus_here);
    lanes = _mm_sub_epi8(lanes, commas_here);
    if (++blocks_in_lanes == 255) sum_lanes();
  }
  sum_lanes();
  bool whitespace = _mm_movemask_epi8(any_whitespace) != 0;
  bool has_minus = _mm_movemask_epi8(any_minus) != 0;
#else
  bool whitespace = false;
  bool has_minus = false;
#endif
  for (; p < end && may_be_in_integers(*p); ++p) {
    commas += *p == ',';
    whitespace = whitespace || is_json_whitespace(*p);
    has_minus = has_minus || *p == '-';
  }
  return {p, commas, whitespace, has_minus};
}

// The value of eight ASCII digits loaded from memory, the first in the lowest byte.
std::uint64_t eight_digits(std::uint64_t bytes) {
  bytes = (bytes & 0x0f0f0f0f0f0f0f0f) * 2561 >> 8;
  bytes = (bytes & 0x00ff00ff00ff00ff) * 6553601 >> 16;
  return (bytes & 0x0000ffff0000ffff) * 42949672960001 >> 32;
}

// A byte of `bytes` is a digit where its high half is 3 and stays 3 with 6 added; the high half of
// each byte that is not is nonzero here. A carry runs only into later bytes, past the first
// non-digit, so the bytes up to that one are told apart exactly.
std::uint64_t not_digits(std::uint64_t bytes) {
  constexpr std::uint64_t high = 0xf0f0f0f0f0f0f0f0;
  constexpr std::uint64_t threes = 0x3030303030303030;
  return ((bytes & high) ^ threes) | (((bytes + 0x0606060606060606) & high) ^ threes);
}

// The element of an array of integers in [p, e), appended to `elements`: false where it is not of
// the form -?(0|[1-9][0-9]{0,17}), with whitespace around it where `spaced`.
[[gnu::always_inline]] inline bool read_integer(const char* p, const char* e, const char* end,
                                                bool spaced, Json::array_t& elements) {
  if (spaced) {
    while (p != e && is_json_whitespace(*p)) ++p;
    while (e != p && is_json_whitespace(e[-1])) --e;
  }
  const bool negative = p != e && *p == '-';
  if (negative) ++p;
  const std::size_t count = static_cast<std::size_t>(e - p);
  if (count == 0 || count > 18 || (count > 1 && *p == '0')) return false;
  std::uint64_t magnitude = 0;
  if (std::endian::native == std::endian::little && count <= 8 && end - p >= 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const std::uint64_t mine = count == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << 8 * count) - 1;
    if ((not_digits(bytes) & mine) != 0) return false;
    magnitude = eight_digits(bytes << (64 - 8 * count));
  } else {
    for (; p != e; ++p) {
      if (!is_digit(*p)) return false;
      magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
    }
  }
  if (!negative) {
    elements.emplace_back(magnitude);
  } else if (magnitude == 0) {
    elements.emplace_back(-0.0);
  } else {
    elements.emplace_back(-static_cast<std::int64_t>(magnitude));
  }
  return true;
}

#if defined(__SSE2__)
// The bytes equal to `c` of the 64 bytes at `p`, a bit each, the first byte's lowest.
std::uint64_t bytes_equal(const char* p, char c) {
  const __m128i wanted = _mm_set1_epi8(c);
  std::uint64_t found = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    found |= std::uint64_t{bits} << (16 * i);
  }
  return found;
}
#endif

// The first `count` (at most 64) bits set.
std::uint64_t first_bits(std::size_t count) {
  return count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// The commas of the `count` (at most 64) bytes at `p`, a bit each, the first byte's lowest.
std::uint64_t commas_at(const char* p, std::size_t count, const char* end) {
#if defined(__SSE2__)
  if (end - p >= 64) return bytes_equal(p, ',') & first_bits(count);
#endif
  std::uint64_t commas = 0;
  for (std::size_t i = 0; i < count; ++i) commas |= std::uint64_t{p[i] == ','} << i;
  return commas;
}

// read_integer for the digits road's rarer elements, kept out of its loop.
[[gnu::noinline]] bool read_longer_integer(const char* p, const char* e, const char* end,
                                           Json::array_t& elements) {
  return read_integer(p, e, end, false, elements);
}

// The value of four ASCII digits loaded from memory, the first in the lowest byte; a zero byte
// counts as the digit 0.
std::uint32_t four_digits(std::uint32_t bytes) {
  bytes = (bytes & 0x0f0f0f0f) * 2561 >> 8;
  return (bytes & 0x00ff00ff) * 6553601 >> 16;
}

// The element [p, e) of an array whose text holds no '-' and no whitespace, so only digits,
// appended to `elements` as read_integer would. One of up to four digits (an image's bytes) is read
// from the four bytes that end at `e`, of which those before `p` are masked off; so at least three
// bytes of the text must come before `p`.
[[gnu::always_inline]] inline bool read_digits(const char* p, const char* e, const char* end,
                                               Json::array_t& elements) {
  const std::size_t count = static_cast<std::size_t>(e - p);
  if (count - 1 >= 4 || std::endian::native != std::endian::little)
    return read_longer_integer(p, e, end, elements);
  static constexpr std::uint32_t mine[5] = {0, 0xff000000, 0xffff0000, 0xffffff00, 0xffffffff};
  // A leading zero makes the value smaller than the least of its count of digits.
  static constexpr std::uint32_t least[5] = {0, 0, 10, 100, 1000};
  std::uint32_t bytes;
  std::memcpy(&bytes, e - 4, sizeof bytes);
  const std::uint32_t value = four_digits(bytes & mine[count]);
  if (value < least[count]) return false;
  elements.emplace_back(std::uint64_t{value});
  return true;
}

// Reads, with `read`, each element of an array that ends at one of the `commas` of the 64 bytes at
// `block`, the first from `element`, which is left where the next one begins; false at the first
// that `read` refuses.
template <class Read>
[[gnu::always_inline]] inline bool read_up_to_commas(const char* block, std::uint64_t commas,
                                                     const char*& element, Read& read) {
  while (commas != 0) {
    const char* comma = block + std::countr_zero(commas);
    commas &= commas - 1;
    if (!read(element, comma)) return false;
    element = comma + 1;
  }
  return true;
}

// The integers of [p, stop), which holds only digits, '-', commas and, where `spaced`, whitespace,
// appended to `elements`. The commas are found 64 bytes at a time, so that each element is read
// apart from where the one before it ended.
[[gnu::flatten]] bool read_integers(const char* p, const char* stop, const char* end, bool spaced,
                                    Json::array_t& elements) {
  const auto read = [&](const char* from, const char* to) {
    return read_integer(from, to, end, spaced, elements);
  };
  const char* element = p;
  for (const char* block = p; block < stop; block += 64) {
    const std::uint64_t commas = commas_at(block, std::min<std::size_t>(64, stop - block), end);
    if (!read_up_to_commas(block, commas, element, read)) return false;
  }
  return read(element, stop);
}

#if defined(__SSE2__)
// For each of the 64 bytes at `p`, the value of the digits, up to three, that end just before it;
// the three bytes before `p` are read too.
void values_before(const char* p, std::uint16_t (&values)[64]) {
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i none = _mm_setzero_si128();
  const __m128i ten = _mm_set1_epi16(10);
  const __m128i hundred = _mm_set1_epi16(100);
  const auto digit_at = [&](const char* q, __m128i& is_digit) {
    const __m128i digit = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), zero);
    is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit);
    return digit;
  };
  for (int i = 0; i < 4; ++i) {
    const char* q = p + 16 * i;
    __m128i ones_digit, tens_digit, hundreds_digit;
    __m128i ones = digit_at(q - 1, ones_digit);
    __m128i tens = digit_at(q - 2, tens_digit);
    __m128i hundreds = digit_at(q - 3, hundreds_digit);
    // A digit counts where every byte between it and the byte is a digit too.
    tens_digit = _mm_and_si128(tens_digit, ones_digit);
    hundreds_digit = _mm_and_si128(hundreds_digit, tens_digit);
    ones = _mm_and_si128(ones, ones_digit);
    tens = _mm_and_si128(tens, tens_digit);
    hundreds = _mm_and_si128(hundreds, hundreds_digit);
    const auto sum = [&](__m128i ones_half, __m128i tens_half, __m128i hundreds_half) {
      return _mm_add_epi16(ones_half, _mm_add_epi16(_mm_mullo_epi16(tens_half, ten),
                                                    _mm_mullo_epi16(hundreds_half, hundred)));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + 16 * i),
                     sum(_mm_unpacklo_epi8(ones, none), _mm_unpacklo_epi8(tens, none),
                         _mm_unpacklo_epi8(hundreds, none)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + 16 * i + 8),
                     sum(_mm_unpackhi_epi8(ones, none), _mm_unpackhi_epi8(tens, none),
                         _mm_unpackhi_epi8(hundreds, none)));
  }
}
#endif

// The integers of [p, stop), which holds only digits and commas, appended to `elements`; at least
// three bytes of the text come before `p`, the last of them no digit. Where a block of 64
// bytes holds no element of more than three digits (an image's bytes), all of its elements are read
// at once, with values_before, and its faults found from its bitmasks; other blocks are read an
// element at a time.
[[gnu::flatten]] bool read_digit_integers(const char* p, const char* stop, const char* end,
                                          Json::array_t& elements) {
  const auto read = [&](const char* from, const char* to) {
    return read_digits(from, to, end, elements);
  };
  const char* element = p;
#if defined(__SSE2__)
  // The digits and the '0's of the block before, for the masks that look back into it.
  std::uint64_t digits_before = 0;
  std::uint64_t zeros_before = 0;
  std::uint16_t values[64];
#endif
  for (const char* block = p; block < stop; block += 64) {
    const std::size_t count = std::min<std::size_t>(64, stop - block);
    std::uint64_t commas = commas_at(block, count, end);
#if defined(__SSE2__)
    if (end - block >= 64) {
      // Bit i of dk says whether the byte k before byte i is a digit, of zk whether it is a '0';
      // the bits before the block are the block before's last.
      const std::uint64_t digits = ~commas & first_bits(count);
      const std::uint64_t zeros = bytes_equal(block, '0') & digits;
      const auto back = [](std::uint64_t here, std::uint64_t before, int k) {
        return here << k | before >> (64 - k);
      };
      const std::uint64_t d1 = back(digits, digits_before, 1);
      const std::uint64_t d2 = back(digits, digits_before, 2);
      const std::uint64_t d3 = back(digits, digits_before, 3);
      const std::uint64_t d4 = back(digits, digits_before, 4);
      const std::uint64_t z2 = back(zeros, zeros_before, 2);
      const std::uint64_t z3 = back(zeros, zeros_before, 3);
      digits_before = digits;
      zeros_before = zeros;
      // The faults: an element that ends at a comma and is empty, or has a leading zero (of two
      // digits, or three; longer ones are read one by one).
      const std::uint64_t empty = commas & ~d1;
      const std::uint64_t leading_zero = commas & d1 & d2 & ((z2 & ~d3) | (d3 & z3 & ~d4));
      if ((empty | leading_zero) != 0) return false;
      if (commas == 0) continue;
      if ((commas & d1 & d2 & d3 & d4) == 0) {
        values_before(block, values);
        element = block + (63 - std::countl_zero(commas)) + 1;
        while (commas != 0) {
          elements.emplace_back(std::uint64_t{values[std::countr_zero(commas)]});
          commas &= commas - 1;
        }
        continue;
      }
    }
#endif
    if (!read_up_to_commas(block, commas, element, read)) return false;
  }
  return read(element, stop);
}

// Reads into `elements` the integers of an array's text from just after its "[" and whitespace,
// and gives the end of its "]", if the array holds nothing but integers of the form
// -?(0|[1-9][0-9]{0,17}) (so within 64 bits either way), at least one, with commas and whitespace;
// else nullptr. They are read as the general road reads them: unsigned when not negative, "-0" the
// float negative zero. An image's RGBA data has that shape, a million elements. The text begins
// at `begin`.
const char* read_plain_integers(const char* begin, const char* p, const char* end,
                                Json::array_t& elements) {
  const IntegerSpan span = scan_integer_span(p, end);
  if (span.stop == end || *span.stop != ']') return nullptr;
  // The span holds no "]" but its end, nor anything else that nests: the commas count the
  // elements.
  elements.reserve(span.commas + 1);
  const bool read = span.whitespace || span.minus || p - begin < 3
                        ? read_integers(p, span.stop, end, span.whitespace, elements)
                        : read_digit_integers(p, span.stop, end, elements);
  return read ? span.stop + 1 : nullptr;
}

class Reader {
 public:
  // With `taking`, the text read, one string that holds at least half of it may take the text's
  // buffer instead of a copy: the payload string of a large body.
  Reader(const char* begin, const char* end, std::string* taking)
      : begin_(begin), at_(begin), end_(end), taking_(taking) {}

  // The whole text as one value, with nothing but whitespace around it; false where the library
  // must decide.
  bool read_text(Json& out) {
    skip_whitespace();
    if (!read_value(out, 0)) return false;
    skip_whitespace();
    return at_ == end_;
  }

  // Gives the string that takes the text its value, over the text's own bytes; once the whole
  // value is read, since that overwrites the text.
  void take_text() && {
    if (taker_ == nullptr) return;
    WriteOver over{taking_->data()};
    read_string(taken_from_, end_, over);
    taking_->resize(static_cast<std::size_t>(over.at - taking_->data()));
    *taker_ = std::move(*taking_);
    taking_->clear();
  }

 private:
  void skip_whitespace() {
    while (at_ != end_ && is_json_whitespace(*at_)) ++at_;
  }

  // The value at at_ (no whitespace), at nesting `depth` of what holds it.
  bool read_value(Json& out, std::size_t depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '[':
        return read_array(out, depth + 1);
      case '{':
        return read_object(out, depth + 1);
      case '"':
        return read_string_value(out);
      case 't':
        return read_word("true", true, out);
      case 'f':
        return read_word("false", false, out);
      case 'n':
        return read_word("null", nullptr, out);
      default:
        return read_number(out);
    }
  }

  bool read_array(Json& out, std::size_t depth) {
    if (depth > max_json_depth) return false;
    ++at_;
    out = Json::array();
    auto& elements = out.get_ref<Json::array_t&>();
    skip_whitespace();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      return true;
    }
    if (at_ != end_ && (is_digit(*at_) || *at_ == '-')) {
      if (const char* after = read_plain_integers(begin_, at_, end_, elements)) {
        at_ = after;
        return true;
      }
      elements.clear();
    }
    for (;;) {
      if (!read_value(elements.emplace_back(), depth)) return false;
      if (const Next next = after_element(']'); next != Next::element) return next == Next::closed;
    }
  }

  bool read_object(Json& out, std::size_t depth) {
    if (depth > max_json_depth) return false;
    ++at_;
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    skip_whitespace();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      if (at_ == end_ || *at_ != '"') return false;
      std::string key;
      at_ = read_string(at_ + 1, end_, AppendTo{key});
      if (at_ == nullptr) return false;
      skip_whitespace();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      skip_whitespace();
      Json member;
      if (!read_value(member, depth)) return false;
      // A repeated key takes the later value.
      if (const auto earlier = members.find(key); earlier != members.end()) {
        if (taker_ != nullptr && holds(earlier->second, taker_)) taker_ = nullptr;
        earlier->second = std::move(member);
      } else {
        members.emplace_hint(members.end(), std::move(key), std::move(member));
      }
      if (const Next next = after_element('}'); next != Next::element) return next == Next::closed;
    }
  }

  // What follows an element of an array or object: another after a comma, its `close`, or a
  // fault. Moves past it and the whitespace around it.
  enum class Next { element, closed, fault };
  Next after_element(char close) {
    skip_whitespace();
    if (at_ == end_) return Next::fault;
    if (*at_ == close) {
      ++at_;
      return Next::closed;
    }
    if (*at_ != ',') return Next::fault;
    ++at_;
    skip_whitespace();
    return Next::element;
  }

  bool read_string_value(Json& out) {
    out = Json::string_t();
    auto& text = out.get_ref<Json::string_t&>();
    const char* content = at_ + 1;
    if (taker_ == nullptr && taking_ != nullptr) {
      // Filled when the whole value is read (take_text), from the text left as it is until then:
      // the library's reader may yet have to read it.
      AppendUntilLarge into{text, content, taking_->size()};
      at_ = read_string(content, end_, into);
      if (into.large) {
        taker_ = &text;
        taken_from_ = content;
      }
    } else {
      at_ = read_string(content, end_, AppendTo{text});
    }
    return at_ != nullptr;
  }

  template <class Value>
  bool read_word(std::string_view word, Value value, Json& out) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::memcmp(at_, word.data(), word.size()) != 0)
      return false;
    at_ += word.size();
    out = value;
    return true;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?; what follows is for the caller to judge.
  bool read_number(Json& out) {
    const char* start = at_;
    const char* p = at_;
    const auto digits = [&] {
      const char* from = p;
      while (p != end_ && is_digit(*p)) ++p;
      return p != from;
    };
    const bool negative = p != end_ && *p == '-';
    if (negative) ++p;
    if (p == end_ || !is_digit(*p)) return false;
    if (*p == '0') {
      ++p;
    } else {
      digits();
    }
    bool integer = true;
    if (p != end_ && *p == '.') {
      ++p;
      if (!digits()) return false;
      integer = false;
    }
    if (p != end_ && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p != end_ && (*p == '+' || *p == '-')) ++p;
      if (!digits()) return false;
      integer = false;
    }
    at_ = p;
    // Beyond the 64-bit ranges and beyond a double's are for the library: it reads the first as a
    // float and words the second. A float is read as the library reads it, correctly rounded;
    // underflow included, out of range is the library's to decide.
    if (!integer) return read_as<double>(start, p, out);
    if (!negative) return read_as<std::uint64_t>(start, p, out);
    if (p - start == 2 && start[1] == '0') {
      // "-0" is the float negative zero.
      out = -0.0;
      return true;
    }
    return read_as<std::int64_t>(start, p, out);
  }

  template <class Number>
  static bool read_as(const char* start, const char* end, Json& out) {
    Number number{};
    const auto [stop, error] = std::from_chars(start, end, number);
    if (error != std::errc() || stop != end) return false;
    out = number;
    return true;
  }

  const char* begin_;
  const char* at_;
  const char* end_;
  std::string* taking_;
  Json::string_t* taker_ = nullptr;
  const char* taken_from_ = nullptr;
};

// The value of `text` if the fast road reads it; with `taking` (that same text), a large string of
// the value may take the text's buffer.
std::optional<Json> read_fast(std::string_view text, std::string* taking) {
  if (!simdjson::validate_utf8(text.data(), text.size())) return std::nullopt;
  Json value;
  Reader reader(text.data(), text.data() + text.size(), taking);
  if (!reader.read_text(value)) return std::nullopt;
  std::move(reader).take_text();
  return value;
}

}  // namespace

std::expected<Json, std::string> parse_json_in_place(std::string&& text) {
  if (auto value = read_fast(text, &text)) return std::move(*value);
  return detail::parse_json_reference(text);
}

std::expected<Json, std::string> parse_json(std::string_view text) {
  if (auto value = read_fast(text, nullptr)) return std::move(*value);
  return detail::parse_json_reference(text);
}

}  // namespace trellis
