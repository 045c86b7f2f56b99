#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "trellis/assets.hpp"
#include "trellis/config.hpp"
#include "trellis/permission_authority.hpp"
#include "trellis/semantic_version.hpp"

namespace trellis {

// Each member of the records below has an initializer, so that a context can be written with
// designated initializers that name only what it sets: the compiler warns of a member left out
// that has none.
struct PackageInformation {
  std::string name{};
  SemanticVersion version{};
  std::string authors{};
  std::string description{};
  std::string package_name{};
};

// Raw 8-bit RGBA pixels, row by row, referring to constant data of the program.
struct WindowIcon {
  std::span<const std::uint8_t> rgba{};
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What the application is started with. Built once, before the application runs.
struct ApplicationContext {
  ApplicationConfiguration config{};
  PackageInformation package_info{};
  WindowIcon default_window_icon{};
  // A context made without an authority (tests that do not exercise permissions) admits every
  // call; the shipped context is always built with one.
  AccessPolicy authority = AccessPolicy::allow_all();
  std::unique_ptr<AssetProvider> assets{};
};

}  // namespace trellis
