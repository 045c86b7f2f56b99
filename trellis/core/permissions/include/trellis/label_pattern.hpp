#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trellis/error.hpp"

namespace trellis {

// A wildcard pattern over a window or web-view label, in the manner of shell file-name patterns:
// "*" matches any run of characters, "?" one character, "[abc]", "[a-z]" and "[!a-z]" (or
// "[^a-z]") one character of (or not of) a set, and "\" takes the next character literally.
// Characters are UTF-8 code points compared by value, with no locale or case folding; a pattern
// without wildcards matches only the label equal to it byte for byte.
class LabelPattern {
 public:
  // Fails on an unterminated "[" set, a reversed range such as "[z-a]" or a trailing "\", which a
  // shell would silently read as literal text or as a set that matches nothing.
  static std::expected<LabelPattern, Error> compile(std::string_view pattern);

  bool matches(std::string_view label) const;
  const std::string& text() const { return text_; }

 private:
  struct Element {
    enum class Kind { literal, any_one, any_run, set };
    Kind kind = Kind::literal;
    char32_t code_point = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool accepts(char32_t c) const;
  };

  LabelPattern(std::string text, std::vector<Element> elements, std::optional<std::string> literal)
      : text_(std::move(text)), elements_(std::move(elements)), literal_(std::move(literal)) {}

  std::string text_;
  std::vector<Element> elements_;
  // For a pattern without wildcards, the one label it matches, byte for byte.
  std::optional<std::string> literal_;
};

}  // namespace trellis
