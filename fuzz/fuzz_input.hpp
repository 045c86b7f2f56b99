#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Every fuzz target defines this, in libFuzzer's form; the corpus runner and the fuzzing engine's
// driver call it once per input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace corvane_fuzz {

// Reads a fuzz input front to back. The seed inputs are written by hand, so a choice among `n`
// things is one character whose digits mean what they say ('0' is the first, '1' the next, ...);
// any other byte chooses too, by its distance from '0' modulo `n`.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest_.empty(); }

  // The next byte as a choice among n (n > 0); 0 once the input is used up.
  std::size_t choice(std::size_t n) {
    if (rest_.empty()) return 0;
    const auto c = static_cast<unsigned char>(rest_.front() - '0');
    rest_.remove_prefix(1);
    return c % n;
  }

  // The next byte itself; '\0' once the input is used up.
  char next() {
    if (rest_.empty()) return '\0';
    const char c = rest_.front();
    rest_.remove_prefix(1);
    return c;
  }

  // The text up to the separator (consumed, not included), or all that is left.
  std::string_view until(char separator) {
    const std::size_t end = rest_.find(separator);
    const std::string_view text = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return text;
  }

  std::string_view rest() {
    const std::string_view text = rest_;
    rest_ = {};
    return text;
  }

 private:
  std::string_view rest_;
};

}  // namespace corvane_fuzz
