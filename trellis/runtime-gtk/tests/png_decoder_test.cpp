/*
 * Round-trips small images through PNG to test decode_png. encode_png copies tightly packed RGB or
 * RGBA rows into a gdk-pixbuf and saves it as a PNG buffer. The tests then check that decode_png
 * gives packed RGBA with no row padding. They also check that it refuses a cut-off file, a non-PNG
 * file, and a header whose size is past the pixel limit.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "png_decoder.hpp"
#include "trellis/glib/holders.hpp"

namespace trellis::gtk {
namespace {

// A PNG file of the pixels, `channels` 3 (RGB) or 4 (RGBA) per pixel, encoded by gdk-pixbuf.
std::vector<std::uint8_t> encode_png(const std::vector<std::uint8_t>& pixels, int width, int height,
                                     int channels) {
  // adopt takes ownership of the new pixbuf. Its alpha flag is set only for 4 channels, with 8
  // bits per sample.
  auto pixbuf = glib::ObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, channels == 4, 8, width, height));
  // Pixbuf rows may be padded past width × channels, so each packed row is copied to the start of
  // its own row, one stride apart.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  guint8* target = gdk_pixbuf_get_pixels(pixbuf.get());
  for (int row = 0; row < height; ++row) {
    std::copy_n(pixels.begin() + row * width * channels, width * channels, target + row * stride);
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", nullptr, nullptr));
  // Owning the saved buffer frees it after the returned vector has copied its size bytes.
  glib::StringPtr owned(buffer);
  return {reinterpret_cast<std::uint8_t*>(buffer), reinterpret_cast<std::uint8_t*>(buffer) + size};
}

TEST(PngDecoder, DecodesToRgbaRowByRowWithoutPadding) {
  // Three RGB pixels a row: GDK pads each row of 9 bytes to 12.
  const std::vector<std::uint8_t> rgb{1,  2,  3,  4,  5,  6,  7,  8,  9,
                                      10, 11, 12, 13, 14, 15, 16, 17, 18};
  // The 3 × 2 RGB image comes back as 24 bytes, 3 × 2 × 4: each pixel gets alpha 255, and the 3
  // bytes of GDK padding per row are gone.
  auto image = decode_png(encode_png(rgb, 3, 2, 3));
  ASSERT_TRUE(image) << image.error().text();
  EXPECT_EQ(image->width, 3u);
  EXPECT_EQ(image->height, 2u);
  EXPECT_EQ(image->rgba,
            (std::vector<std::uint8_t>{1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                                       10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255}));

  // Alpha values of 128 and 0 come back with their colour bytes unchanged, even under alpha 0.
  const std::vector<std::uint8_t> rgba{255, 0, 0, 128, 0, 255, 0, 0};
  auto translucent = decode_png(encode_png(rgba, 1, 2, 4));
  ASSERT_TRUE(translucent) << translucent.error().text();
  EXPECT_EQ(translucent->rgba, rgba);
}

TEST(PngDecoder, RefusesWhatIsNotAWholePngOfAFairSize) {
  auto png = encode_png({0, 0, 0}, 1, 1, 3);
  // Only the first 40 bytes of a valid PNG are kept, so decoding must fail partway through.
  const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + 40);
  auto cut = decode_png(truncated);
  ASSERT_FALSE(cut);
  EXPECT_TRUE(cut.error().text().starts_with("the image cannot be decoded: "))
      << cut.error().text();

  const std::string gif = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!";
  auto other = decode_png(std::vector<std::uint8_t>(gif.begin(), gif.end()));
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().text(), "the image cannot be decoded: only PNG images are read");

  // The header of an image of 100000 x 100000 pixels; no pixel data is ever allocated for it.
  std::vector<std::uint8_t> huge(png.begin(), png.begin() + 33);
  // The four bytes at offsets 16 and 20 of the kept 33-byte header are overwritten. The refusal
  // must come from the header alone, naming the pixel count limit of 16777216.
  const std::uint8_t side[4] = {0x00, 0x01, 0x86, 0xa0};
  std::copy_n(side, 4, huge.begin() + 16);
  std::copy_n(side, 4, huge.begin() + 20);
  auto large = decode_png(huge);
  ASSERT_FALSE(large);
  EXPECT_EQ(large.error().text(),
            "the image cannot be decoded: it is 100000 x 100000 pixels, more than 16777216");
}

}  // namespace
}  // namespace trellis::gtk
