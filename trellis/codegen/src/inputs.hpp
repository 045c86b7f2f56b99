#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "model.hpp"

namespace trellis::codegen {

// Values that the data refers to as "${NAME}", fixed when the program is built.
using Settings = std::map<std::string, std::string>;

Result<std::string> read_file(const std::filesystem::path& path);
// Reads a JSON file and replaces every "${NAME}" in its strings with the setting's value.
Result<Json> read_data(const std::filesystem::path& path, const Settings& settings);

// A permission manifest file: its key, its command names, its default set (absent: none) and its
// permissions that carry a scope instead of commands.
Result<Manifest> read_manifest(const Json& data, const std::string& source);
// A capability file, or a grant written in full in the configuration.
Result<Grant> read_grant(const Json& data, const std::string& source);
Result<Application> read_application(const Json& data, const std::string& source);

}  // namespace trellis::codegen
