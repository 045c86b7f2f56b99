// The JSON reader on any text: it reads or refuses exactly as the library's own reader does (the
// same value of the same types, or the same refusal), and the writer writes what it read exactly
// as the library's writer does; the text written reads as the same value.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_input.hpp"
#include "trellis/json.hpp"

namespace {

// The same value with the same types all through: == takes -0.0 for 0.0, and 1 for 1u.
bool same(const trellis::Json& a, const trellis::Json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case trellis::Json::value_t::number_float: {
      const double x = a.get<double>();
      const double y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case trellis::Json::value_t::array:
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) return false;
      }
      return true;
    case trellis::Json::value_t::object:
      if (a.size() != b.size()) return false;
      for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x.key() != y.key() || !same(x.value(), y.value())) return false;
      }
      return true;
    default:
      return a == b;
  }
}

void expect_as_the_library(const std::expected<trellis::Json, std::string>& read,
                           const std::expected<trellis::Json, std::string>& reference) {
  if (read.has_value() != reference.has_value()) std::abort();
  if (read ? !same(*read, *reference) : read.error() != reference.error()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto reference = trellis::detail::parse_json_reference(text);
  auto value = trellis::parse_json(text);
  expect_as_the_library(value, reference);
  std::string in_place(text);
  expect_as_the_library(trellis::parse_json_in_place(std::move(in_place)), reference);
  if (!value) return 0;
  // The reader takes only UTF-8 strings, so the writer cannot fail on what it read.
  auto written = trellis::write_json(*value);
  if (!written || written != trellis::detail::write_json_reference(*value)) std::abort();
  const trellis::OrderedJson ordered = *value;
  if (trellis::write_json(ordered) != trellis::detail::write_json_reference(ordered)) std::abort();
  auto again = trellis::parse_json(*written);
  if (!again || *again != *value) std::abort();
  return 0;
}
