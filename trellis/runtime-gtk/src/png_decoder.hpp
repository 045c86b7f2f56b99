#pragma once

#include <cstdint>
#include <expected>
#include <span>

#include "trellis/error.hpp"
#include "trellis/runtime.hpp"

namespace trellis::gtk {

// Decodes a PNG file's bytes with gdk-pixbuf's PNG loader alone: the page's bytes never choose
// among the other loaders installed on the system. Refuses images of more than max_image_pixels
// before decoding them.
std::expected<DecodedImage, Error> decode_png(std::span<const std::uint8_t> bytes);

}  // namespace trellis::gtk
