// write_json: the library's compact text, written by a walker that appends to one buffer. Floats
// are formatted by the library's own routine, so every byte is what dump() gives; a string that
// is not UTF-8 leaves the text to dump(), for its message.
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "json_scan.hpp"
#include "trellis/json.hpp"

namespace trellis {
namespace {

// The text of each number below 1000, its digits first: an image's bytes, written a million at a
// time, are copied from here.
struct SmallNumber {
  char digits[3];
  unsigned char length;
};
constexpr std::array<SmallNumber, 1000> small_numbers = [] {
  std::array<SmallNumber, 1000> numbers{};
  for (unsigned n = 0; n < numbers.size(); ++n) {
    auto& [digits, length] = numbers[n];
    length = n < 10 ? 1 : n < 100 ? 2 : 3;
    for (unsigned left = n, i = length; i > 0; left /= 10)
      digits[--i] = static_cast<char>('0' + left % 10);
  }
  return numbers;
}();

class Writer {
 public:
  // False where dump() must write the value instead: a string that is not UTF-8, and what the
  // reader never gives (binary values, a discarded one).
  template <class J>
  bool write(const J& value) {
    switch (value.type()) {
      case nlohmann::detail::value_t::null:
        append("null");
        return true;
      case nlohmann::detail::value_t::boolean:
        append(*value.template get_ptr<const typename J::boolean_t*>() ? "true" : "false");
        return true;
      case nlohmann::detail::value_t::number_integer:
        append_integer(*value.template get_ptr<const typename J::number_integer_t*>());
        return true;
      case nlohmann::detail::value_t::number_unsigned:
        append_integer(*value.template get_ptr<const typename J::number_unsigned_t*>());
        return true;
      case nlohmann::detail::value_t::number_float:
        append_float(*value.template get_ptr<const typename J::number_float_t*>());
        return true;
      case nlohmann::detail::value_t::string:
        return append_string(value.template get_ref<const typename J::string_t&>());
      case nlohmann::detail::value_t::array: {
        const auto& elements = value.template get_ref<const typename J::array_t&>();
        append_char('[');
        for (std::size_t i = 0; i < elements.size();) {
          // Large arrays are mostly of unsigned numbers (bytes, ids): a run of them is written
          // here through a pointer of its own, which the stores of its bytes leave in a register
          // where the writer's members would be read again after each.
          constexpr std::size_t run = 1024;
          const std::size_t last = std::min(elements.size(), i + run);
          char* const from = room((last - i) * (1 + longest_integer));
          char* at = from;
          for (; i < last; ++i) {
            const auto* n = elements[i].template get_ptr<const typename J::number_unsigned_t*>();
            if (n == nullptr) break;
            if (i != 0) *at++ = ',';
            at = write_unsigned(at, *n);
          }
          size_ += static_cast<std::size_t>(at - from);
          if (i == last) continue;
          if (i != 0) append_char(',');
          if (!write(elements[i])) return false;
          ++i;
        }
        append_char(']');
        return true;
      }
      case nlohmann::detail::value_t::object: {
        const auto& members = value.template get_ref<const typename J::object_t&>();
        append_char('{');
        bool first = true;
        for (const auto& [key, member] : members) {
          if (!first) append_char(',');
          first = false;
          if (!append_string(key)) return false;
          append_char(':');
          if (!write(member)) return false;
        }
        append_char('}');
        return true;
      }
      case nlohmann::detail::value_t::binary:
      case nlohmann::detail::value_t::discarded:
        return false;
    }
    return false;
  }

  std::string take() && {
    text_.resize(size_);
    return std::move(text_);
  }

 private:
  // Room for n more bytes at text_.data() + size_.
  char* room(std::size_t n) {
    if (text_.size() - size_ < n) [[unlikely]]
      grow(n);
    return text_.data() + size_;
  }
  // Past size_ the bytes are written before they are read: the growth need not clear them.
  [[gnu::noinline]] void grow(std::size_t n) {
    text_.resize_and_overwrite(std::max(2 * text_.size(), size_ + n + 64),
                               [](char*, std::size_t size) { return size; });
  }
  void append_char(char c) {
    *room(1) = c;
    ++size_;
  }
  void append(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    size_ += s.size();
  }
  // "-9223372036854775808", "18446744073709551615".
  static constexpr std::size_t longest_integer = 20;
  // Writes `n` at `at`, which has room for longest_integer bytes, and gives the end of its text.
  static char* write_unsigned(char* at, std::uint64_t n) {
    if (n < small_numbers.size()) {
      const SmallNumber& text = small_numbers[n];
      std::memcpy(at, text.digits, sizeof text.digits);
      return at + text.length;
    }
    return std::to_chars(at, at + longest_integer, n).ptr;
  }
  template <class Integer>
  void append_integer(Integer n) {
    char* at = room(longest_integer);
    char* end = nullptr;
    if constexpr (std::is_unsigned_v<Integer>) {
      end = write_unsigned(at, n);
    } else {
      end = std::to_chars(at, at + longest_integer, n).ptr;
    }
    size_ += static_cast<std::size_t>(end - at);
  }
  void append_float(double x) {
    if (!std::isfinite(x)) {
      append("null");
      return;
    }
    // The library's own buffer size and formatting (shortest text that reads back, "-0.0",
    // "1e+300").
    constexpr std::size_t buffer = 64;
    char* at = room(buffer);
    size_ += static_cast<std::size_t>(nlohmann::detail::to_chars(at, at + buffer, x) - at);
  }
  bool append_string(const std::string& s) {
    if (!simdjson::validate_utf8(s.data(), s.size())) return false;
    append_char('"');
    const char* p = s.data();
    const char* end = p + s.size();
    for (;;) {
      const char* stop = detail::find_escaped_in_json(p, end);
      append(std::string_view(p, static_cast<std::size_t>(stop - p)));
      if (stop == end) break;
      append_escape(*stop);
      p = stop + 1;
    }
    append_char('"');
    return true;
  }
  void append_escape(char c) {
    switch (c) {
      case '"':
        append("\\\"");
        return;
      case '\\':
        append("\\\\");
        return;
      case '\b':
        append("\\b");
        return;
      case '\f':
        append("\\f");
        return;
      case '\n':
        append("\\n");
        return;
      case '\r':
        append("\\r");
        return;
      case '\t':
        append("\\t");
        return;
      default: {
        constexpr char hex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xf]};
        append(std::string_view(escape, sizeof escape));
        return;
      }
    }
  }

  std::string text_;
  std::size_t size_ = 0;
};

template <class J>
std::expected<std::string, std::string> write_walked(const J& value) {
  Writer writer;
  if (!writer.write(value)) return detail::write_json_reference(value);
  return std::move(writer).take();
}

}  // namespace

std::expected<std::string, std::string> write_json(const Json& value) {
  return write_walked(value);
}
std::expected<std::string, std::string> write_json(const OrderedJson& value) {
  return write_walked(value);
}

}  // namespace trellis
