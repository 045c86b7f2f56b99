#pragma once

#include "trellis/image_budget.hpp"
#include "trellis/resource_table.hpp"
#include "trellis/runtime.hpp"

namespace trellis::areas {

struct ImageResource final : Resource {
  ImageResource(ImageBudget::Share pixels_share, DecodedImage pixels)
      : share(std::move(pixels_share)), image(std::move(pixels)) {}
  // Declared first, so that it is given back only once the pixels are gone.
  ImageBudget::Share share;
  const DecodedImage image;
};

}  // namespace trellis::areas
