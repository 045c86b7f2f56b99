#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "trellis/assets.hpp"
#include "trellis/config.hpp"
#include "trellis/permission_authority.hpp"
#include "trellis/semantic_version.hpp"

namespace trellis {

struct PackageInformation {
  std::string name;
  SemanticVersion version;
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

// A page script that a plug-in asks to have injected into every page.
struct GlobalPageScript {
  std::string plugin;
  std::string script;
};

// What the application is started with. Built once, before the application runs.
struct ApplicationContext {
  ApplicationConfiguration config;
  PackageInformation package_info;
  std::optional<WindowIcon> app_icon;
  WindowIcon default_window_icon;
  std::optional<WindowIcon> tray_icon;
  PagePattern page_pattern = PagePattern::brownfield;
  // A context made without an authority (tests that do not exercise permissions) admits every
  // call; the shipped context is always built with one.
  AccessPolicy authority = AccessPolicy::allow_all();
  std::unique_ptr<AssetProvider> assets;
  std::optional<std::vector<GlobalPageScript>> global_scripts;
};

}  // namespace trellis
