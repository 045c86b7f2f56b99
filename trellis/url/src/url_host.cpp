/*
 * Implements the URL standard's host parser. parse_host picks a path from the input's shape. A
 * bracketed input goes to parse_ipv6 and is written back in compressed form. An opaque host is
 * checked for forbidden bytes and C0-encoded. Any other host is percent-decoded, mapped by
 * domain_to_ascii and checked for forbidden domain bytes; when its last label looks numeric, it is
 * reparsed as IPv4 and written in dotted decimal. Every parser returns nullopt on failure and
 * otherwise the serialized text that ends up in UrlRecord::host.
 */
#include "url_host.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "domain_to_ascii.hpp"
#include "percent_encoding.hpp"

namespace trellis::detail {

namespace {

bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Always yields at least one part: "a..b." gives "a", "", "b", "".
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// An IPv4 number in decimal, octal (leading 0) or hex (0x); saturates instead of overflowing,
// since anything above 2^32 fails anyway.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // An empty label fails, which is how a host such as "1..2" is rejected as IPv4.
  if (input.empty()) return std::nullopt;
  int radix = 10;
  // "0x" alone leaves no digits and gives 0, while a lone "0" stays decimal.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    int digit = hex_digit_value(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * radix + digit;
    // Capping at 2^40 keeps value*radix below 2^44, well inside 64 bits. A capped value still
    // exceeds every limit that parse_ipv4 checks, so it fails there.
    if (value > (std::uint64_t{1} << 40)) value = std::uint64_t{1} << 40;
  }
  return value;
}

bool ends_in_number(std::string_view input) {
  auto parts = split_on_dots(input);
  // A trailing dot is ignored, so "1.2.3.4." looks at "4". An empty input has no other part and is
  // not numeric.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty()) {
    bool all_digits = true;
    for (char c : last) all_digits = all_digits && is_ascii_digit(c);
    if (all_digits) return true;
  }
  // Labels such as "0x1F" or "017" count as numeric, but "ab" does not: without the 0x prefix the
  // radix stays 10 and 'a' is rejected.
  return parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view input) {
  auto parts = split_on_dots(input);
  // The same trailing-dot rule as ends_in_number.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last number fills every byte the earlier parts left free: with n parts it must be below
  // 2^(8*(5-n)). That is below 2^32 for one part and below 2^16 for three.
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xff);
    if (shift != 0) out += '.';
  }
  return out;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
  // The first longest run of two or more zero pieces is written as "::".
  int compress = -1;
  // best starts at 1, so a lone zero piece is never compressed. The strict > keeps the first of
  // several equally long runs.
  int best = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  bool ignore_zero = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      // Trace for pieces 2001,db8,0,0,1,0,0,1: pieces 2 and 3 form the run. After "2001:db8:" this
      // adds ':' to make "2001:db8::", then zeros are skipped up to the 1, giving
      // "2001:db8::1:0:0:1".
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    std::string piece;
    std::uint16_t value = address[i];
    // do/while, so a zero piece still prints "0"; leading zero digits are never written.
    do {
      piece.insert(piece.begin(), hex[value & 0xf]);
      value >>= 4;
    } while (value != 0);
    out += piece;
    if (i != 7) out += ':';
  }
  return out;
}

std::optional<std::string> parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) return std::nullopt;
  }
  // Opaque hosts keep their case and any existing escapes; only controls and non-ASCII bytes are
  // encoded.
  return percent_encode(input, PercentEncodeSet::c0_control);
}

}  // namespace

bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case 0x09:
    case 0x0a:
    case 0x0d:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(unsigned char c) {
  // Adds C0 controls, '%' and DEL to the forbidden host bytes.
  return is_forbidden_host_code_point(c) || c <= 0x1f || c == '%' || c == 0x7f;
}

std::optional<std::string> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  int piece_index = 0;
  int compress = -1;
  std::size_t pointer = 0;
  // Returns -1 past the end, which the loops below treat as end of input.
  auto at = [&](std::size_t i) -> int { return i < input.size() ? input[i] : -1; };

  // A leading ':' must be "::". It uses up index 0 and sets compress to 1.
  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return std::nullopt;
    pointer += 2;
    compress = ++piece_index;
  }
  while (at(pointer) != -1) {
    if (piece_index == 8) return std::nullopt;
    if (at(pointer) == ':') {
      if (compress != -1) return std::nullopt;
      ++pointer;
      // Reached for the second ':' of a "::" in the middle, after the piece before it consumed the
      // first ':'. The skipped index stays zero, and compress marks where the zero run starts.
      compress = ++piece_index;
      continue;
    }
    int value = 0;
    int length = 0;
    // At most four hex digits per piece; a fifth digit is neither ':' nor the end and fails below.
    while (length < 4 && at(pointer) != -1 &&
           hex_digit_value(static_cast<char>(at(pointer))) >= 0) {
      value = value * 16 + hex_digit_value(static_cast<char>(at(pointer)));
      ++pointer;
      ++length;
    }
    if (at(pointer) == '.') {
      if (length == 0) return std::nullopt;
      // Steps back over the digits just read, because they begin an embedded IPv4 part. That part
      // fills two pieces, so piece_index may be at most 6.
      pointer -= length;
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(pointer) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(pointer) == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return std::nullopt;
          }
        }
        if (at(pointer) == -1 || !is_ascii_digit(static_cast<char>(at(pointer))))
          return std::nullopt;
        while (at(pointer) != -1 && is_ascii_digit(static_cast<char>(at(pointer)))) {
          int number = at(pointer) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++pointer;
        }
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      // A single trailing ':' fails.
      if (at(pointer) == -1) return std::nullopt;
    } else if (at(pointer) != -1) {
      return std::nullopt;
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress != -1) {
    // Moves the pieces read after the "::" to the end of the address. For "::1": compress is 1,
    // the 1 lands at index 1, piece_index becomes 2, and one swap moves it to index 7.
    int swaps = piece_index - compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // Without "::" exactly eight pieces are required.
    return std::nullopt;
  }
  return serialize_ipv6(address);
}

std::optional<std::string> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return std::nullopt;
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return "[" + *address + "]";
  }
  if (is_opaque) return parse_opaque_host(input);
  // An empty input that is neither bracketed nor opaque fails.
  if (input.empty()) return std::nullopt;
  auto domain = domain_to_ascii(percent_decode(input));
  if (!domain || domain->empty()) return std::nullopt;
  for (char c : *domain) {
    // domain_to_ascii's ASCII path only lower-cases, so bytes revealed by decoding, such as '/'
    // from "%2F", are rejected here.
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (ends_in_number(*domain)) return parse_ipv4(*domain);
  return domain;
}

}  // namespace trellis::detail
