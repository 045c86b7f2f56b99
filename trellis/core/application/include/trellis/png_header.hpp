#pragma once

#include <cstdint>
#include <expected>
#include <span>

#include "trellis/error.hpp"

namespace trellis {

// The size of an image in pixels, as its file declares it.
struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t pixels() const { return std::uint64_t{width} * height; }
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// The size that a PNG file's header (its IHDR chunk) declares, read from the bytes without decoding
// any: what a decoder will allocate for the pixels. Refuses bytes that are no PNG file, a malformed
// header and a size of more than max_image_pixels, each with the text a decoder answers.
std::expected<ImageSize, Error> read_png_size(std::span<const std::uint8_t> bytes);

}  // namespace trellis
