// The JSON reader on any text: it reads or refuses, and what it reads is written back as JSON that
// reads as the same value.
#include <cstdlib>
#include <string_view>

#include "fuzz_input.hpp"
#include "trellis/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = trellis::parse_json(text);
  if (!value) return 0;
  // The reader takes only UTF-8 strings, so the writer cannot fail on what it read.
  auto written = trellis::write_json(*value);
  if (!written) std::abort();
  auto again = trellis::parse_json(*written);
  if (!again || *again != *value) std::abort();
  return 0;
}
