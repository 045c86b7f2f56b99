// A PNG header on any bytes: it reads a size or refuses, and a size it reads is one a decoder may
// allocate: each side 1 to 2^31 - 1, no more than max_image_pixels in all.
#include <cstdlib>
#include <span>

#include "fuzz_input.hpp"
#include "trellis/png_header.hpp"
#include "trellis/runtime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto read = trellis::read_png_size(std::span<const std::uint8_t>(data, size));
  if (!read) return 0;
  if (read->width == 0 || read->height == 0 || read->width > 0x7fffffff ||
      read->height > 0x7fffffff || read->pixels() > trellis::max_image_pixels) {
    std::abort();
  }
  return 0;
}
