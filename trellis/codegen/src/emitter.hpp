#pragma once

#include <map>
#include <string>
#include <vector>

#include "model.hpp"

namespace trellis::codegen {

struct GeneratedContext {
  Application application;
  std::vector<Grant> grants;  // resolved form of the configuration's references
  std::map<std::string, Manifest> manifests;
  Resolved resolved;
  std::vector<Asset> assets;
  std::vector<std::uint8_t> window_icon;
  std::uint32_t window_icon_width = 0;
  std::uint32_t window_icon_height = 0;
  std::map<std::string, std::string> settings;  // exposed as constants of the header
};

struct EmittedFiles {
  std::string header;
  std::string source;
};

// Writes the header (the settings, `context_tables()` and `asset_table()`) and the source that
// defines them as constants.
Result<EmittedFiles> emit(const GeneratedContext& context, const std::string& name_space,
                          const std::string& header_include);

}  // namespace trellis::codegen
