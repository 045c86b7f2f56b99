#pragma once

#include "trellis/resource_table.hpp"
#include "trellis/runtime.hpp"

namespace trellis::areas {

struct ImageResource final : Resource {
  explicit ImageResource(DecodedImage pixels) : image(std::move(pixels)) {}
  const DecodedImage image;
};

}  // namespace trellis::areas
