/*
 * Turns the generated, compiled-in tables into the framework's application context without reading
 * files. Values are stored flat in `tables.values`, and a list or map node names a `first`/`count`
 * slice of that array. `json_value` and `scope_item` walk these slices recursively, building JSON
 * for plug-in settings and scope items for permissions. `build_context` fills, in turn, the
 * configuration, capabilities, package information and the permission authority. Any reference or
 * pattern that fails to parse passes through `expect`, which throws and ends the build.
 */
#include "context_builder.hpp"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/run.hpp"

namespace corvane_os_lib {
namespace detail {
namespace {

using trellis::codegen::ContextTables;
using trellis::codegen::Texts;
using trellis::codegen::ValueList;
using trellis::codegen::ValueNode;

// Ends the builder with the error's diagnostic form; the context-building thread reports it.
template <class T>
T expect(std::expected<T, trellis::Error> result) {
  // The message is the fixed prefix plus the error's debug form; the throw unwinds, so no value is
  // returned.
  if (!result) throw std::runtime_error("unexpected error: " + result.error().debug());
  return std::move(*result);
}

// A pattern that does not compile is the framework's error, with the pattern error's two texts.
trellis::UrlPattern expect(std::expected<trellis::UrlPattern, trellis::UrlPatternError> result) {
  // Converted to trellis::Error, so the generic overload throws with the same message format.
  if (!result) {
    return expect<trellis::UrlPattern>(
        std::unexpected(trellis::Error(result.error().text(), result.error().debug())));
  }
  return std::move(*result);
}

// Copies each view into an owned string.
std::vector<std::string> texts(Texts list) { return {list.begin(), list.end()}; }

// The node's kind picks the JSON form. A list's items are the `count` nodes from `first`: with
// first=5 and count=2 it reads values[5] and values[6], each converted in turn, so nesting follows
// the tables.
trellis::Json json_value(const ContextTables& tables, const ValueNode& node) {
  switch (node.kind) {
    case ValueNode::Kind::null:
      return trellis::Json();
    case ValueNode::Kind::boolean:
      return trellis::Json(node.boolean);
    case ValueNode::Kind::integer:
      return trellis::Json(node.integer);
    case ValueNode::Kind::floating:
      return trellis::Json(node.floating);
    case ValueNode::Kind::text:
      return trellis::Json(std::string(node.text));
    case ValueNode::Kind::list: {
      trellis::Json list = trellis::Json::array();
      for (const ValueNode& item : tables.values.subspan(node.first, node.count)) {
        list.push_back(json_value(tables, item));
      }
      return list;
    }
    case ValueNode::Kind::map: {
      trellis::Json map = trellis::Json::object();
      for (const ValueNode& member : tables.values.subspan(node.first, node.count)) {
        // Each member carries its own key; assignment means a repeated key keeps the last value.
        map[std::string(member.key)] = json_value(tables, member);
      }
      return map;
    }
  }
  // Reached only for a kind outside the listed cases; it gives null.
  return trellis::Json();
}

trellis::ScopeItem scope_item(const ContextTables& tables, const ValueNode& node) {
  using trellis::ScopeItem;
  switch (node.kind) {
    case ValueNode::Kind::null:
      return ScopeItem();
    case ValueNode::Kind::boolean:
      return ScopeItem(node.boolean);
    case ValueNode::Kind::integer:
      return ScopeItem(node.integer);
    case ValueNode::Kind::floating:
      return ScopeItem(node.floating);
    case ValueNode::Kind::text:
      return ScopeItem(std::string(node.text));
    case ValueNode::Kind::list: {
      ScopeItem::List list;
      for (const ValueNode& item : tables.values.subspan(node.first, node.count)) {
        list.push_back(scope_item(tables, item));
      }
      return ScopeItem(std::move(list));
    }
    case ValueNode::Kind::map: {
      ScopeItem::Map map;
      for (const ValueNode& member : tables.values.subspan(node.first, node.count)) {
        map.emplace(std::string(member.key), scope_item(tables, member));
      }
      return ScopeItem(std::move(map));
    }
  }
  return ScopeItem();
}

// One scope item per node of a top-level slice, in table order.
std::vector<trellis::ScopeItem> scope_items(const ContextTables& tables, ValueList list) {
  std::vector<trellis::ScopeItem> items;
  for (const ValueNode& node : tables.values.subspan(list.first, list.count)) {
    items.push_back(scope_item(tables, node));
  }
  return items;
}

trellis::CapabilityGrant grant(const trellis::codegen::GrantRow& row) {
  // A reference row only names a capability, so its other columns are not read.
  if (row.reference) return trellis::CapabilityReference{std::string(row.identifier)};
  trellis::Capability capability;
  capability.identifier = row.identifier;
  capability.description = row.description;
  // Remote URLs are set only when the row has them; windows and webviews are always copied,
  // possibly empty.
  if (row.has_remote) capability.remote_urls = texts(row.remote_urls);
  capability.windows = texts(row.windows);
  capability.webviews = texts(row.webviews);
  for (const std::string_view reference : row.permissions) {
    // Each permission text must parse as a reference; the first that does not throws and ends the
    // build.
    capability.permissions.emplace_back(expect(trellis::PermissionReference::parse(reference)));
  }
  // Platforms are filled only when the row flags them.
  if (row.has_platforms) capability.platforms.emplace(row.platforms.begin(), row.platforms.end());
  capability.local = row.local;
  return capability;
}

trellis::PermissionManifest manifest(const ContextTables& tables,
                                     const trellis::codegen::ManifestRow& row) {
  trellis::PermissionManifest manifest;
  if (row.has_default_set) {
    // The default set takes the fixed name "default"; its members come from the row.
    manifest.default_set = trellis::PermissionGroup{"default", "", texts(row.default_members)};
  }
  for (const auto& permission : row.permissions) {
    trellis::CommandPermission made;
    made.identifier = permission.identifier;
    made.allowed_commands = texts(permission.allowed_commands);
    made.denied_commands = texts(permission.denied_commands);
    // Scopes are set only when present, so an absent list stays unset rather than empty.
    if (permission.scope_allow.present) made.scope_allow = scope_items(tables, permission.scope_allow);
    if (permission.scope_deny.present) made.scope_deny = scope_items(tables, permission.scope_deny);
    manifest.permissions.emplace(made.identifier, std::move(made));
  }
  return manifest;
}

// Compiles window or webview label patterns in order; the first failure throws.
std::vector<trellis::LabelPattern> label_patterns(Texts patterns) {
  std::vector<trellis::LabelPattern> compiled;
  for (const std::string_view pattern : patterns) {
    compiled.push_back(expect(trellis::LabelPattern::compile(pattern)));
  }
  return compiled;
}

trellis::CommandEntries command_entries(std::span<const trellis::codegen::CommandEntriesRow> rows) {
  trellis::CommandEntries list;
  // Hundreds of entries carry the same two pattern texts: each text is compiled once, and the
  // entries share the compiled form as copies of a pattern do.
  std::map<std::string_view, trellis::UrlPattern> compiled;
  // The text is looked up before compiling, so many entries with two distinct texts cost two
  // compilations. The map's keys are views into the tables, which outlive this local map.
  const auto remote = [&](std::string_view text) {
    auto found = compiled.find(text);
    if (found == compiled.end()) {
      found = compiled.emplace(text, expect(trellis::UrlPattern::compile_with_completion(text))).first;
    }
    return trellis::CallOrigin::remote(found->second);
  };
  for (const auto& row : rows) {
    std::vector<trellis::AllowedCommand> entries;
    for (const auto& entry : row.entries) {
      // A local entry needs no pattern; only remote entries compile one. The last field is left
      // empty.
      entries.push_back(trellis::AllowedCommand{
          entry.local ? trellis::CallOrigin::local() : remote(entry.remote_pattern),
          label_patterns(entry.window_patterns), label_patterns(entry.webview_patterns),
          std::nullopt});
    }
    list.emplace(std::string(row.key), std::move(entries));
  }
  return list;
}

}  // namespace

// Window rows are read by index through `tables.window(i)`, for i below `window_count`.
trellis::ApplicationContext build_context(const ContextTables& tables, trellis::AssetTable assets) {
  trellis::ApplicationConfiguration config;
  config.product_name = tables.product_name;
  config.version = tables.version_text;
  config.identifier = tables.identifier;

  for (std::size_t i = 0; i < tables.window_count; ++i) {
    config.app.windows.push_back(tables.window(i));
  }

  trellis::SecuritySettings& security = config.app.security;
  // Optional settings are copied only when their flag is set, so an absent CSP, dev URL or
  // frontend dist stays unset.
  if (tables.has_csp) security.csp = std::string(tables.csp);
  for (const auto& row : tables.grants) security.capabilities.push_back(grant(row));

  if (tables.has_dev_url) config.build.dev_url = std::string(tables.dev_url);
  if (tables.has_frontend_dist) config.build.frontend_dist = std::string(tables.frontend_dist);

  config.bundle.icon = texts(tables.bundle_icons);

  for (const auto& row : tables.plugin_settings) {
    // Each plug-in's settings are one node of the value array, converted to JSON together with its
    // children.
    config.plugins.emplace(std::string(row.plugin), json_value(tables, tables.values[row.value]));
  }

  // The asset provider takes the asset table; the package version is rebuilt from its parts, with
  // pre-release and build metadata copied into owned strings.
  auto provider = std::make_unique<trellis::EmbeddedAssets>(assets);
  const auto& version = tables.package_version;
  trellis::PackageInformation package_info{
      std::string(tables.product_name),
      trellis::SemanticVersion{version.major, version.minor, version.patch,
                               std::string(version.pre_release),
                               std::string(version.build_metadata)},
      std::string(tables.package_authors), std::string(tables.package_description),
      std::string(tables.package_name)};

  trellis::ManifestMap manifests;
  for (const auto& row : tables.manifests) manifests.emplace(std::string(row.key), manifest(tables, row));
  trellis::ResolvedPermissions resolved;
  // Allow and deny lists go through the same conversion; a bad pattern in either throws.
  resolved.allow_list = command_entries(tables.allow_list);
  resolved.deny_list = command_entries(tables.deny_list);
  for (const auto& row : tables.plugin_scopes) {
    resolved.plugin_scopes.emplace(
        std::string(row.plugin),
        trellis::ScopeLists{scope_items(tables, row.allow), scope_items(tables, row.deny)});
  }
  resolved.has_app_manifest = tables.has_app_manifest;
  // The authority takes over the manifests and the resolved permissions, so neither is used
  // afterwards.
  auto authority = trellis::AccessPolicy::checked_by(
      trellis::PermissionAuthority(std::move(manifests), std::move(resolved)));

  // Fields follow ApplicationContext's order; the empty optionals and the brownfield page pattern
  // are set here, not taken from the tables.
  return trellis::ApplicationContext{
      std::move(config),
      std::move(package_info),
      std::nullopt,
      trellis::WindowIcon{tables.window_icon_rgba, tables.window_icon_width,
                          tables.window_icon_height},
      std::nullopt,
      trellis::PagePattern::brownfield,
      std::move(authority),
      std::move(provider),
      std::nullopt,
  };
}

}  // namespace detail

trellis::ApplicationContext RunOperation::inner(trellis::AssetTable assets) {
  // The generated tables supply everything except the assets, which the caller passes in.
  return detail::build_context(corvane_os_generated::context_tables(), assets);
}

}  // namespace corvane_os_lib
