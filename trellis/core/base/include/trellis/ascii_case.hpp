#pragma once

#include <string>
#include <string_view>

namespace trellis {

// The letters A to Z as a to z, every other byte as it is: the case folding of schemes, names and
// keywords, which must not follow the process's locale (std::tolower would, once GTK has set it).
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower(c);
  return lowered;
}

}  // namespace trellis
