#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "trellis/assets.hpp"
#include "trellis/config.hpp"

namespace trellis {

struct PackageInformation {
  std::string name;
  std::string version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// Raw 8-bit RGBA pixels, row by row, referring to constant data of the program.
struct WindowIcon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What the application is started with.
struct ApplicationContext {
  ApplicationConfiguration config;
  PackageInformation package_info;
  WindowIcon default_window_icon;
  std::unique_ptr<AssetProvider> assets;
};

}  // namespace trellis
