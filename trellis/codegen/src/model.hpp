#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "trellis/semantic_version.hpp"

// What the generator reads and works out, before it writes anything.
namespace trellis::codegen {

using Json = nlohmann::json;
template <class T>
using Result = std::expected<T, std::string>;

struct Permission {
  std::string identifier;
  std::vector<std::string> allowed;
  std::vector<std::string> denied;
  std::optional<Json> scope_allow;  // JSON arrays
  std::optional<Json> scope_deny;
};

struct Manifest {
  std::string key;
  std::optional<std::vector<std::string>> default_set;
  std::map<std::string, Permission> permissions;
};

struct Grant {
  bool reference = false;
  std::string identifier;
  std::string description;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  std::vector<std::string> permissions;
  std::optional<std::vector<std::string>> remote_urls;
  std::optional<std::vector<std::string>> platforms;
  bool local = true;
};

struct Entry {
  bool local = false;
  std::string remote_pattern;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
};

struct Resolved {
  std::map<std::string, std::vector<Entry>> allow_list;
  std::map<std::string, std::vector<Entry>> deny_list;
  std::map<std::string, std::pair<Json, Json>> plugin_scopes;  // allow and deny arrays
};

// One field of a window's settings as the generated code sets it.
struct WindowField {
  std::string member;      // member of trellis::WindowSettings
  std::string expression;  // C++ expression of its value
};

struct Asset {
  std::string path;
  std::vector<std::uint8_t> compressed;
};

struct Application {
  std::string product_name;
  std::string version_text;
  SemanticVersion version;
  std::string identifier;
  std::vector<std::vector<WindowField>> windows;
  std::optional<std::string> csp;
  std::vector<Grant> config_grants;  // as the configuration lists them
  std::optional<std::string> dev_url;
  std::optional<std::string> frontend_dist;
  std::vector<std::string> bundle_icons;
  Json plugin_settings = Json::object();
  std::string package_name, package_authors, package_description;
};

}  // namespace trellis::codegen
