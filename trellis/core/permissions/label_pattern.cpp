#include "trellis/label_pattern.hpp"

#include <algorithm>

#include "trellis/utf8.hpp"

namespace trellis {

namespace {

// Decodes UTF-8 into code points. A byte that is not part of a well-formed sequence becomes a
// value above the Unicode range, unique to that byte, so that comparing decoded text stays a
// byte-for-byte comparison.
std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t count = lead < 0x80    ? 0
                        : lead >= 0xf0 ? 3
                        : lead >= 0xe0 ? 2
                        : lead >= 0xc2 ? 1
                                       : 4;
    bool valid = count < 4 && lead <= 0xf4 && i + count < text.size();
    char32_t value = count == 0 ? lead : lead & (0x3f >> count);
    for (std::size_t k = 1; valid && k <= count; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xc0) == 0x80;
      value = (value << 6) | (next & 0x3f);
    }
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (valid && count > 0) {
      valid = value >= minimum[count] && value <= 0x10ffff && !(value >= 0xd800 && value <= 0xdfff);
    }
    if (!valid) {
      out.push_back(0x110000 + lead);
      ++i;
      continue;
    }
    out.push_back(value);
    i += count + 1;
  }
  return out;
}

// Appends the bytes that `decode` reads as `c`.
void append_encoded(std::string& out, char32_t c) {
  if (c >= 0x110000) {
    out.push_back(static_cast<char>(c - 0x110000));
    return;
  }
  append_utf8(out, c);
}

Error label_pattern_error(std::string_view pattern, std::string_view reason) {
  return Error("invalid label pattern " + debug_quoted(pattern) + ": " + std::string(reason),
               "LabelPatternError { pattern: " + debug_quoted(pattern) +
                   ", reason: " + debug_quoted(reason) + " }");
}

}  // namespace

bool LabelPattern::Element::accepts(char32_t c) const {
  switch (kind) {
    case Kind::literal:
      return c == code_point;
    case Kind::any_one:
      return true;
    case Kind::any_run:
      return false;
    case Kind::set:
      for (const auto& [low, high] : ranges) {
        if (c >= low && c <= high) return !negated;
      }
      return negated;
  }
  return false;
}

std::expected<LabelPattern, Error> LabelPattern::compile(std::string_view pattern) {
  std::vector<char32_t> cps = decode(pattern);
  std::vector<Element> elements;
  elements.reserve(cps.size());
  for (std::size_t i = 0; i < cps.size(); ++i) {
    char32_t c = cps[i];
    Element element;
    if (c == '*') {
      // Consecutive stars mean the same as one.
      if (!elements.empty() && elements.back().kind == Element::Kind::any_run) continue;
      element.kind = Element::Kind::any_run;
    } else if (c == '?') {
      element.kind = Element::Kind::any_one;
    } else if (c == '\\') {
      if (++i == cps.size())
        return std::unexpected(label_pattern_error(pattern, "trailing \"\\\""));
      element.code_point = cps[i];
    } else if (c == '[') {
      element.kind = Element::Kind::set;
      std::size_t j = i + 1;
      if (j < cps.size() && (cps[j] == '!' || cps[j] == '^')) {
        element.negated = true;
        ++j;
      }
      // A "]" right after the opening (or its negation) is a member, not the end.
      bool first = true;
      bool closed = false;
      for (; j < cps.size(); ++j) {
        char32_t low = cps[j];
        if (low == ']' && !first) {
          closed = true;
          break;
        }
        first = false;
        if (low == '\\' && j + 1 < cps.size()) low = cps[++j];
        char32_t high = low;
        if (j + 2 < cps.size() && cps[j + 1] == '-' && cps[j + 2] != ']') {
          j += 2;
          high = cps[j];
          if (high == '\\' && j + 1 < cps.size()) high = cps[++j];
        }
        if (high < low) {
          return std::unexpected(label_pattern_error(pattern, "reversed range in \"[\""));
        }
        element.ranges.emplace_back(low, high);
      }
      if (!closed) return std::unexpected(label_pattern_error(pattern, "unterminated \"[\""));
      i = j;
    } else {
      element.code_point = c;
    }
    elements.push_back(std::move(element));
  }
  // `decode` gives each byte string its own code points, so a label decodes to the literal's
  // code points exactly when it equals the bytes that decode to them. Escaped stray bytes can
  // spell a sequence that no bytes decode to (a lead byte, then its continuation byte); such a
  // pattern keeps to the general match.
  std::optional<std::string> literal;
  std::string bytes;
  bool only_literals = true;
  bool stray_bytes = false;
  for (const Element& element : elements) {
    only_literals = only_literals && element.kind == Element::Kind::literal;
    if (!only_literals) break;
    append_encoded(bytes, element.code_point);
    stray_bytes = stray_bytes || element.code_point >= 0x110000;
  }
  if (only_literals && stray_bytes) {
    const std::vector<char32_t> decoded = decode(bytes);
    only_literals = std::equal(decoded.begin(), decoded.end(), elements.begin(), elements.end(),
                               [](char32_t c, const Element& e) { return c == e.code_point; });
  }
  if (only_literals) literal = std::move(bytes);
  return LabelPattern(std::string(pattern), std::move(elements), std::move(literal));
}

bool LabelPattern::matches(std::string_view label) const {
  if (literal_) return label == *literal_;
  std::vector<char32_t> cps = decode(label);
  std::size_t p = 0;
  std::size_t s = 0;
  // Backtracking only ever needs to resume at the most recent star: an earlier star can absorb
  // nothing that the later one cannot.
  std::size_t star = elements_.size();
  std::size_t star_s = 0;
  while (s < cps.size()) {
    if (p < elements_.size() && elements_[p].kind == Element::Kind::any_run) {
      star = p++;
      star_s = s;
      continue;
    }
    if (p < elements_.size() && elements_[p].accepts(cps[s])) {
      ++p;
      ++s;
      continue;
    }
    if (star != elements_.size()) {
      p = star + 1;
      s = ++star_s;
      continue;
    }
    return false;
  }
  while (p < elements_.size() && elements_[p].kind == Element::Kind::any_run) ++p;
  return p == elements_.size();
}

}  // namespace trellis
