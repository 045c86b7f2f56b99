/*
 * Decodes PNG bytes into tightly packed 8-bit RGBA rows. The header's declared size is checked
 * with read_png_size before any decoding. All the bytes then go in one write to a loader made for
 * the "png" type only, and the loader is closed. Its pixbuf is given an alpha channel, so each
 * pixel has four bytes. Each row is then copied without the rowstride padding. Every failure
 * becomes an Error with one shared prefix.
 */
#include "png_decoder.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

#include "trellis/glib/holders.hpp"
#include "trellis/png_header.hpp"

namespace trellis::gtk {
namespace {

// For example, failed("no PNG loader") gives "the image cannot be decoded: no PNG loader".
Error failed(std::string_view why) {
  return Error("the image cannot be decoded: " + std::string(why));
}

}  // namespace

std::expected<DecodedImage, Error> decode_png(std::span<const std::uint8_t> bytes) {
  // Read before gdk-pixbuf sees the bytes: it allocates the pixels that the header declares.
  if (auto size = read_png_size(bytes); !size) return std::unexpected(std::move(size.error()));
  glib::ErrorSlot error;
  auto loader =
      glib::ObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type("png", error.out()));
  // The loader can be null with no GError set, hence the fallback text.
  if (!loader) return std::unexpected(failed(error ? error.get()->message : "no PNG loader"));
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), error.out());
  // Closed in every case: a loader dropped unclosed warns. After a failed write, the write's error
  // is the one to report.
  glib::ErrorSlot close_error;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? close_error.out() : nullptr);
  if (!written || !closed) {
    const GError* why = close_error ? close_error.get() : error.get();
    return std::unexpected(failed(why ? why->message : "the PNG data is damaged"));
  }
  GdkPixbuf* loaded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  // The loader keeps ownership of `loaded`. Only 8 bits per sample pass, because the copy below
  // assumes one byte per channel.
  if (!loaded || gdk_pixbuf_get_bits_per_sample(loaded) != 8)
    return std::unexpected(failed("unsupported pixel format"));
  // With FALSE, no colour is made transparent. The result is a new pixbuf with four channels, even
  // when the source already had alpha.
  auto pixbuf = glib::ObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0));
  if (!pixbuf) return std::unexpected(failed("unsupported pixel format"));

  const int width = gdk_pixbuf_get_width(pixbuf.get());
  const int height = gdk_pixbuf_get_height(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  DecodedImage image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  // For example, a 3×2 image needs 3 * 2 * 4 = 24 bytes.
  image.rgba.resize(std::size_t(width) * height * 4);
  for (int row = 0; row < height; ++row) {
    // The rowstride may be larger than width * 4. With width 3 and stride 16, row 1 is read from
    // pixels + 16 and written at offset 12.
    std::copy_n(pixels + std::size_t(row) * stride, std::size_t(width) * 4,
                image.rgba.begin() + std::size_t(row) * width * 4);
  }
  return image;
}

}  // namespace trellis::gtk
