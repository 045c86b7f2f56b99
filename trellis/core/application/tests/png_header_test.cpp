/*
 * Tests read_png_size, which gives the width and height that a PNG header declares and reads only
 * the signature and the first chunk. It refuses with a worded error whatever is no PNG, is
 * malformed, or holds more than max_image_pixels pixels.
 */
#include "trellis/png_header.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trellis/runtime.hpp"

namespace trellis {
namespace {

// A PNG file's signature and IHDR chunk as it is laid out, declaring `width` x `height`; `length`
// is what the chunk says its data holds. The CRC is not read.
std::vector<std::uint8_t> header(std::uint32_t width, std::uint32_t height,
                                 std::uint32_t length = 13) {
  // The header is 33 bytes in all: 8 of signature, 4 of length, 4 of chunk type, 13 of header data
  // and 4 of zero checksum.
  std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto big_endian = [&](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(value >> shift & 0xff);
  };
  big_endian(length);
  bytes.insert(bytes.end(), {'I', 'H', 'D', 'R'});
  big_endian(width);
  big_endian(height);
  bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return bytes;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(PngHeader, GivesTheDeclaredSizeUpToTheLimit) {
  EXPECT_EQ(read_png_size(header(1, 1)), (ImageSize{1, 1}));
  EXPECT_EQ(read_png_size(header(4096, 4096)), (ImageSize{4096, 4096}));
  // max_image_pixels is 16777216, so both a 16777216 x 1 image and a 4096 x 4096 one sit exactly
  // at the limit.
  EXPECT_EQ(read_png_size(header(max_image_pixels, 1)), (ImageSize{16777216, 1}));
  auto more = header(4096, 4096);
  more.insert(more.end(), {'I', 'D', 'A', 'T'});
  EXPECT_EQ(read_png_size(more), (ImageSize{4096, 4096})) << "what follows the header is not read";
}

TEST(PngHeader, RefusesWhatIsNoPngAMalformedHeaderAndTooManyPixels) {
  const std::string not_png = "the image cannot be decoded: only PNG images are read";
  const std::string malformed = "the image cannot be decoded: its PNG header is malformed: ";
  auto other_chunk = header(1, 1);
  // Bytes 12 to 15 are the chunk type, after 8 bytes of signature and 4 of length; a first chunk
  // other than IHDR counts as no PNG.
  other_chunk[12] = 'I';
  other_chunk[13] = 'D';
  other_chunk[14] = 'A';
  other_chunk[15] = 'T';
  // Each row pairs an input with its exact refusal. 15 bytes end inside the chunk type and count
  // as no PNG; 16 bytes hold the whole type and are malformed instead; 32 bytes stop one short of
  // 33, inside the checksum, and still end within the chunk. 4097 x 4096 is 16781312 pixels, over
  // the limit.
  const std::pair<std::vector<std::uint8_t>, std::string> rows[] = {
      {{}, not_png},
      {cut(header(1, 1), 15), not_png},
      {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, '!'},
       not_png},
      {other_chunk, not_png},
      {header(1, 1, 12), malformed + "its IHDR chunk holds 12 bytes, not 13"},
      {header(1, 1, 0xffffffff), malformed + "its IHDR chunk holds 4294967295 bytes, not 13"},
      {cut(header(1, 1), 16), malformed + "it ends within its IHDR chunk"},
      {cut(header(1, 1), 32), malformed + "it ends within its IHDR chunk"},
      {header(0, 1), malformed + "it declares 0 x 1 pixels; a side is 1 to 2147483647"},
      {header(1, 0), malformed + "it declares 1 x 0 pixels; a side is 1 to 2147483647"},
      {header(0x80000000, 1),
       malformed + "it declares 2147483648 x 1 pixels; a side is 1 to 2147483647"},
      {header(4097, 4096),
       "the image cannot be decoded: it is 4097 x 4096 pixels, more than 16777216"},
      // The product of the sides is beyond 32 bits.
      {header(0x7fffffff, 0x7fffffff),
       "the image cannot be decoded: it is 2147483647 x 2147483647 pixels, more than 16777216"},
  };
  for (const auto& [bytes, refusal] : rows) {
    auto size = read_png_size(bytes);
    ASSERT_FALSE(size) << refusal;
    EXPECT_EQ(size.error().text(), refusal);
  }
}

}  // namespace
}  // namespace trellis
