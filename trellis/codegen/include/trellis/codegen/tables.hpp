#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "trellis/config.hpp"
#include "trellis/permission_manifest.hpp"

// The form in which the build-time generator compiles the application context into the program:
// constant tables of plain rows, which the context builder turns into the framework's records.
namespace trellis::codegen {

using Texts = std::span<const std::string_view>;

// A JSON-shaped value, stored flat: the items of a list or the members of a map are the nodes
// [first, first + count) of the value table.
struct ValueNode {
  enum class Kind : std::uint8_t { null, boolean, integer, floating, text, list, map };
  Kind kind = Kind::null;
  std::string_view key;  // the member's key, for a member of a map
  std::string_view text;
  bool boolean = false;
  std::int64_t integer = 0;
  double floating = 0;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// A list of values: the nodes [first, first + count), or no list at all.
struct ValueList {
  bool present = false;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct CommandPermissionRow {
  std::string_view identifier;
  Texts allowed_commands;
  Texts denied_commands;
  ValueList scope_allow;
  ValueList scope_deny;
};

struct ManifestRow {
  std::string_view key;
  bool has_default_set = false;
  Texts default_members;
  std::span<const CommandPermissionRow> permissions;  // in identifier order
};

// One allow-list or deny-list entry; a remote entry has its URL pattern's text.
struct EntryRow {
  bool local = false;
  std::string_view remote_pattern;
  Texts window_patterns;
  Texts webview_patterns;
};

struct CommandEntriesRow {
  std::string_view key;
  std::span<const EntryRow> entries;
};

struct ScopeRow {
  std::string_view plugin;
  ValueList allow;
  ValueList deny;
};

struct GrantRow {
  bool reference = false;  // only `identifier` is set
  std::string_view identifier;
  std::string_view description;
  Texts windows;
  Texts webviews;
  Texts permissions;  // permission references, checked again when the grant is made
  bool has_remote = false;
  Texts remote_urls;
  bool has_platforms = false;
  std::span<const Platform> platforms;
  bool local = false;
};

struct PluginSettingRow {
  std::string_view plugin;
  std::uint32_t value = 0;  // node of the value table
};

// A trellis::SemanticVersion as the generated source holds it: its texts as views of constants.
struct VersionRow {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string_view pre_release;
  std::string_view build_metadata;
};

struct ContextTables {
  std::string_view product_name;
  std::string_view version_text;
  std::string_view identifier;
  std::size_t window_count = 0;
  // Makes the window's settings: label, start address, title, then every other field set.
  WindowSettings (*window)(std::size_t index) = nullptr;
  bool has_csp = false;
  std::string_view csp;
  std::span<const GrantRow> grants;
  bool has_dev_url = false;
  std::string_view dev_url;
  bool has_frontend_dist = false;
  std::string_view frontend_dist;
  Texts bundle_icons;
  std::span<const PluginSettingRow> plugin_settings;
  VersionRow package_version;
  std::string_view package_authors;
  std::string_view package_description;
  std::string_view package_name;
  std::span<const ManifestRow> manifests;
  std::span<const CommandEntriesRow> allow_list;
  std::span<const CommandEntriesRow> deny_list;
  std::span<const ScopeRow> plugin_scopes;
  bool has_app_manifest = false;
  std::span<const ValueNode> values;
  std::span<const std::uint8_t> window_icon_rgba;
  std::uint32_t window_icon_width = 0;
  std::uint32_t window_icon_height = 0;
};

}  // namespace trellis::codegen
