#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "trellis/json.hpp"
#include "trellis/scope_item.hpp"

namespace trellis {

enum class Platform { linux_os, macos, windows, android, ios };

// One permission of a manifest: the commands it allows or denies, or scope entries.
struct CommandPermission {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;  // bare command names
  std::vector<std::string> denied_commands;
  std::optional<std::vector<ScopeItem>> scope_allow;
  std::optional<std::vector<ScopeItem>> scope_deny;
  std::optional<std::vector<Platform>> platforms;
  std::optional<std::uint64_t> version;
};

// A named set of permissions. Members are identifiers of the same manifest, or, in the `core`
// manifest, permission references into the area manifests.
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

// The permission vocabulary of one plug-in or core area.
struct PermissionManifest {
  std::optional<PermissionGroup> default_set;
  std::map<std::string, CommandPermission, std::less<>> permissions;
  std::map<std::string, PermissionGroup, std::less<>> named_sets;
  std::optional<Json> scope_schema;
};

// Manifest key (plug-in name, "core", or "core:" + area name) to manifest, in byte order.
using ManifestMap = std::map<std::string, PermissionManifest, std::less<>>;

}  // namespace trellis
