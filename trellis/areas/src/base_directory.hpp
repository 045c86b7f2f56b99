#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "trellis/error.hpp"

namespace trellis::areas {

// The directories the page can ask for, by number (as listed, from 1) or by name.
enum class BaseDirectory : std::uint32_t {
  audio = 1,
  cache,
  config,
  data,
  local_data,
  document,
  download,
  picture,
  public_share,
  video,
  resource,
  temp,
  app_config,
  app_data,
  app_local_data,
  app_cache,
  app_log,
  desktop,
  executable,
  font,
  home,
  runtime,
  template_dir,
};

std::optional<BaseDirectory> base_directory_of(std::uint32_t number);
// By its name in the page's spelling: "audio", "localData", "appConfig", "template", ...
std::optional<BaseDirectory> base_directory_of(std::string_view name);

// Where the directory is on this desktop, for the application `identifier`. Nothing is created.
std::expected<std::filesystem::path, Error> resolve_base_directory(BaseDirectory directory,
                                                                   std::string_view identifier);

}  // namespace trellis::areas
