/*
 * Reads a PNG's width and height from its signature and IHDR chunk without decoding the image.
 * read_png_size checks, in order, the signature and chunk type, the chunk's length field, that the
 * whole chunk up to its CRC is present, each side's range, and the pixel count against
 * max_image_pixels. The CRC bytes must be present, but their value is not compared.
 */
#include "trellis/png_header.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "trellis/runtime.hpp"

namespace trellis {
namespace {

constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<std::uint8_t, 4> header_type{'I', 'H', 'D', 'R'};
// The IHDR chunk: its length, type, 13 bytes of data (width, height and five one-byte fields) and
// its CRC.
constexpr std::size_t header_data_bytes = 13;
// 8 + 8 + 13 + 4 = 33 bytes: the signature, the length and type fields, the data, and the CRC.
constexpr std::size_t header_end = png_signature.size() + 8 + header_data_bytes + 4;
// A PNG's width and height are at most 2^31 - 1.
constexpr std::uint32_t largest_side = 0x7fff'ffff;

// The span must hold at least 4 bytes, because the indexing is unchecked.
std::uint32_t big_endian(std::span<const std::uint8_t> bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

Error failed(std::string_view why) {
  return Error("the image cannot be decoded: " + std::string(why));
}

Error malformed(std::string_view why) {
  return failed("its PNG header is malformed: " + std::string(why));
}

}  // namespace

std::expected<ImageSize, Error> read_png_size(std::span<const std::uint8_t> bytes) {
  // The signature, then the IHDR chunk first of all.
  if (bytes.size() < 16 || !std::ranges::equal(bytes.first(8), png_signature) ||
      !std::ranges::equal(bytes.subspan(12, 4), header_type)) {
    return std::unexpected(failed("only PNG images are read"));
  }
  if (const std::uint32_t length = big_endian(bytes.subspan(8, 4)); length != header_data_bytes) {
    return std::unexpected(
        malformed("its IHDR chunk holds " + std::to_string(length) + " bytes, not 13"));
  }
  if (bytes.size() < header_end) return std::unexpected(malformed("it ends within its IHDR chunk"));
  // The width is in bytes 16 to 19 and the height in bytes 20 to 23, both big-endian.
  const ImageSize size{big_endian(bytes.subspan(16, 4)), big_endian(bytes.subspan(20, 4))};
  if (size.width == 0 || size.height == 0 || size.width > largest_side ||
      size.height > largest_side) {
    return std::unexpected(malformed("it declares " + std::to_string(size.width) + " x " +
                                     std::to_string(size.height) +
                                     " pixels; a side is 1 to 2147483647"));
  }
  if (size.pixels() > max_image_pixels) {
    return std::unexpected(failed("it is " + std::to_string(size.width) + " x " +
                                  std::to_string(size.height) + " pixels, more than " +
                                  std::to_string(max_image_pixels)));
  }
  return size;
}

}  // namespace trellis
