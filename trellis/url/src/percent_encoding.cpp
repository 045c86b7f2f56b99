/*
 * Percent-encoding and decoding over bytes, for the URL parser and the host parser. Each encode
 * set is a predicate built by widening a smaller one. append_percent_encoded tests every byte
 * against the chosen predicate, so callers can encode a single byte at a time into a growing
 * buffer. Decoding does not depend on any set: it turns each valid %XX into its byte and copies
 * everything else unchanged.
 */
#include "percent_encoding.hpp"

namespace trellis::detail {

namespace {

bool in_query_set(unsigned char c) {
  return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}

bool in_path_set(unsigned char c) {
  return in_query_set(c) || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
}

// '[' through '^' takes in '[', '\\', ']' and '^'.
bool in_userinfo_set(unsigned char c) {
  return in_path_set(c) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
         (c >= '[' && c <= '^') || c == '|';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool in_percent_encode_set(unsigned char c, PercentEncodeSet set) {
  // C0 controls, DEL and every byte at or above 0x80 are encoded in every set, so a multi-byte
  // UTF-8 sequence always comes out as one %XX per byte.
  if (c < 0x20 || c > 0x7e) return true;
  switch (set) {
    case PercentEncodeSet::c0_control:
      return false;
    case PercentEncodeSet::fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case PercentEncodeSet::query:
      return in_query_set(c);
    case PercentEncodeSet::special_query:
      return in_query_set(c) || c == '\'';
    case PercentEncodeSet::path:
      return in_path_set(c);
    case PercentEncodeSet::userinfo:
      return in_userinfo_set(c);
    case PercentEncodeSet::component:
      // '$' through '&' adds '$', '%' and '&'. Only this set encodes '%' itself, so the other sets
      // leave escapes already in the input intact.
      return in_userinfo_set(c) || (c >= '$' && c <= '&') || c == '+' || c == ',';
  }
  // Reached only for a value outside the enumerators; the byte is then encoded.
  return true;
}

void append_percent_encoded(std::string& out, std::string_view input, PercentEncodeSet set) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char ch : input) {
    auto c = static_cast<unsigned char>(ch);
    if (in_percent_encode_set(c, set)) {
      out += '%';
      // High nibble first, upper-case digits: byte 0xE9 becomes "%E9".
      out += hex[c >> 4];
      out += hex[c & 0xf];
    } else {
      out += ch;
    }
  }
}

std::string percent_encode(std::string_view input, PercentEncodeSet set) {
  std::string out;
  out.reserve(input.size());
  append_percent_encoded(out, input, set);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // Two bytes must follow the '%'. In "a%4" the '%' and the '4' are copied unchanged, and so is
    // "%zz", since hex_value returns -1 for 'z'.
    if (input[i] == '%' && i + 2 < input.size()) {
      int high = hex_value(input[i + 1]);
      int low = hex_value(input[i + 2]);
      if (high >= 0 && low >= 0) {
        // "%2F" gives 2*16+15 = 47, the byte '/'. The two digits are then skipped.
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += input[i];
  }
  return out;
}

}  // namespace trellis::detail
