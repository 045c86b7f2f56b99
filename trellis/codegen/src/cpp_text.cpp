/*
 * Turns text and doubles into C++ literal text for generated source: quoted, escaped string
 * literals and doubles printed to 17 significant digits.
 */
#include "cpp_text.hpp"

#include <array>
#include <cstdio>

namespace trellis::codegen {

std::string cpp_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7f || c == '?') {
      // Three octal digits always: a following digit cannot extend the escape.
      std::array<char, 5> escape{};
      std::snprintf(escape.data(), escape.size(), "\\%03o", byte);
      out += escape.data();
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string cpp_number(double value) {
  std::array<char, 32> text{};
  // Seventeen significant digits let any double read back unchanged, though %g drops a needless
  // point: 3.0 prints as 3.
  std::snprintf(text.data(), text.size(), "%.17g", value);
  return text.data();
}

}  // namespace trellis::codegen
