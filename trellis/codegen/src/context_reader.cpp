/*
 * Turns the generator's constant tables into an ApplicationContext. It copies texts into owned
 * strings, rebuilds JSON and scope values from the flat value table, parses the permission
 * references of capability grants, and compiles the label and URL patterns of the allow and deny
 * lists. read_context is the only entry point. The helpers that parse or compile return the Error
 * of the first text that fails, and read_context passes it on unchanged. The manifests and
 * resolved permissions end up inside an access policy, and the asset table becomes the context's
 * embedded assets.
 */
#include "trellis/codegen/context_reader.hpp"

#include <map>
#include <string>
#include <vector>

namespace trellis::codegen {
namespace {

// Copies each view into an owned string, in order; an empty span gives an empty vector.
std::vector<std::string> texts(Texts list) {
  return {list.begin(), list.end()};
}

// The tables' value tree at `node` as a JSON value or as a scope item: both are made alike from
// null, a boolean, a number, a text, a list of their own kind or a map of it.
template <class Value>
Value value_tree(const ContextTables& tables, const ValueNode& node) {
  // Recursive: a list or map node's children are the nodes [first, first + count) of
  // tables.values. For example, a list with first 4 and count 2 converts nodes 4 and 5 in turn.
  switch (node.kind) {
    case ValueNode::Kind::null:
      return Value();
    case ValueNode::Kind::boolean:
      return Value(node.boolean);
    case ValueNode::Kind::integer:
      return Value(node.integer);
    case ValueNode::Kind::floating:
      return Value(node.floating);
    case ValueNode::Kind::text:
      return Value(std::string(node.text));
    case ValueNode::Kind::list: {
      std::vector<Value> list;
      for (const ValueNode& item : tables.values.subspan(node.first, node.count)) {
        list.push_back(value_tree<Value>(tables, item));
      }
      return Value(std::move(list));
    }
    case ValueNode::Kind::map: {
      // The generator writes a map's members from a JSON object, so no key comes twice.
      std::map<std::string, Value, std::less<>> map;
      for (const ValueNode& member : tables.values.subspan(node.first, node.count)) {
        // emplace keeps the first member if a key ever did repeat.
        map.emplace(std::string(member.key), value_tree<Value>(tables, member));
      }
      return Value(std::move(map));
    }
  }
  // Reached only for a kind value outside the enumerators, which gives null.
  return Value();
}

// Ignores `present`. manifest() checks it before calling, while plugin scopes convert their lists
// directly.
std::vector<ScopeItem> scope_items(const ContextTables& tables, ValueList list) {
  std::vector<ScopeItem> items;
  for (const ValueNode& node : tables.values.subspan(list.first, list.count)) {
    items.push_back(value_tree<ScopeItem>(tables, node));
  }
  return items;
}

// A reference row becomes a CapabilityReference carrying only its identifier. Otherwise remote
// URLs and platforms are set only when their has_ flags are set and keep Capability's defaults
// otherwise. The first permission text that fails to parse ends the grant with its error.
std::expected<CapabilityGrant, Error> grant(const GrantRow& row) {
  if (row.reference) return CapabilityReference{std::string(row.identifier)};
  Capability capability;
  capability.identifier = row.identifier;
  capability.description = row.description;
  if (row.has_remote) capability.remote_urls = texts(row.remote_urls);
  capability.windows = texts(row.windows);
  capability.webviews = texts(row.webviews);
  for (const std::string_view text : row.permissions) {
    auto reference = PermissionReference::parse(text);
    if (!reference) return std::unexpected(std::move(reference.error()));
    capability.permissions.emplace_back(std::move(*reference));
  }
  if (row.has_platforms) capability.platforms.emplace(row.platforms.begin(), row.platforms.end());
  capability.local = row.local;
  return capability;
}

PermissionManifest manifest(const ContextTables& tables, const ManifestRow& row) {
  PermissionManifest manifest;
  if (row.has_default_set) {
    manifest.default_set = PermissionGroup{"default", "", texts(row.default_members)};
  }
  for (const auto& permission : row.permissions) {
    CommandPermission made;
    made.identifier = permission.identifier;
    made.allowed_commands = texts(permission.allowed_commands);
    made.denied_commands = texts(permission.denied_commands);
    if (permission.scope_allow.present)
      made.scope_allow = scope_items(tables, permission.scope_allow);
    if (permission.scope_deny.present) made.scope_deny = scope_items(tables, permission.scope_deny);
    // Keyed by identifier; if an identifier repeated, emplace would keep the first.
    manifest.permissions.emplace(made.identifier, std::move(made));
  }
  return manifest;
}

// Compiles the patterns in order; the first failure returns its error and drops whatever was
// already compiled.
std::expected<std::vector<LabelPattern>, Error> label_patterns(Texts patterns) {
  std::vector<LabelPattern> compiled;
  for (const std::string_view pattern : patterns) {
    auto made = LabelPattern::compile(pattern);
    if (!made) return std::unexpected(std::move(made.error()));
    compiled.push_back(std::move(*made));
  }
  return compiled;
}

std::expected<CommandEntries, Error> command_entries(std::span<const CommandEntriesRow> rows) {
  CommandEntries list;
  // Hundreds of entries carry the same two pattern texts: each text is compiled once, and the
  // entries share the compiled form as copies of a pattern do.
  std::map<std::string_view, UrlPattern> compiled;
  // Local entries need no pattern. A remote entry looks its text up in `compiled` and compiles it
  // with completion only on a miss. The keys are views of the tables' constant texts, which
  // outlive the map.
  const auto origin = [&](const EntryRow& entry) -> std::expected<CallOrigin, Error> {
    if (entry.local) return CallOrigin::local();
    auto found = compiled.find(entry.remote_pattern);
    if (found == compiled.end()) {
      auto made = UrlPattern::compile_with_completion(entry.remote_pattern);
      // The compile error is rebuilt as an Error from its text and debug detail.
      if (!made) return std::unexpected(Error(made.error().text(), made.error().debug()));
      found = compiled.emplace(entry.remote_pattern, std::move(*made)).first;
    }
    return CallOrigin::remote(found->second);
  };
  for (const auto& row : rows) {
    std::vector<AllowedCommand> entries;
    for (const auto& entry : row.entries) {
      auto called_from = origin(entry);
      if (!called_from) return std::unexpected(std::move(called_from.error()));
      auto windows = label_patterns(entry.window_patterns);
      if (!windows) return std::unexpected(std::move(windows.error()));
      auto webviews = label_patterns(entry.webview_patterns);
      if (!webviews) return std::unexpected(std::move(webviews.error()));
      // The fourth member of each entry is always left empty.
      entries.push_back(AllowedCommand{std::move(*called_from), std::move(*windows),
                                       std::move(*webviews), std::nullopt});
    }
    // A repeated command key would keep its first list.
    list.emplace(std::string(row.key), std::move(entries));
  }
  return list;
}

}  // namespace

// Errors can come from grants, then the allow list, then the deny list, checked in that order. A
// bad grant is therefore reported before any bad list entry, and nothing is returned until all
// three succeed.
std::expected<ApplicationContext, Error> read_context(const ContextTables& tables,
                                                      AssetTable assets) {
  ApplicationConfiguration config;
  config.product_name = tables.product_name;
  config.version = tables.version_text;
  config.identifier = tables.identifier;

  // Calls tables.window once for each index from 0 to window_count - 1, so the pointer must be set
  // whenever the count is nonzero.
  for (std::size_t i = 0; i < tables.window_count; ++i) {
    config.app.windows.push_back(tables.window(i));
  }

  SecuritySettings& security = config.app.security;
  if (tables.has_csp) security.csp = std::string(tables.csp);
  for (const auto& row : tables.grants) {
    auto made = grant(row);
    if (!made) return std::unexpected(std::move(made.error()));
    security.capabilities.push_back(std::move(*made));
  }

  if (tables.has_dev_url) config.build.dev_url = std::string(tables.dev_url);
  if (tables.has_frontend_dist) config.build.frontend_dist = std::string(tables.frontend_dist);

  config.bundle.icon = texts(tables.bundle_icons);

  for (const auto& row : tables.plugin_settings) {
    // Each plugin's setting is one node of the value table, converted with everything beneath it.
    config.plugins.emplace(std::string(row.plugin),
                           value_tree<Json>(tables, tables.values[row.value]));
  }

  ManifestMap manifests;
  for (const auto& row : tables.manifests)
    manifests.emplace(std::string(row.key), manifest(tables, row));
  ResolvedPermissions resolved;
  auto allow_list = command_entries(tables.allow_list);
  if (!allow_list) return std::unexpected(std::move(allow_list.error()));
  resolved.allow_list = std::move(*allow_list);
  auto deny_list = command_entries(tables.deny_list);
  if (!deny_list) return std::unexpected(std::move(deny_list.error()));
  resolved.deny_list = std::move(*deny_list);
  for (const auto& row : tables.plugin_scopes) {
    resolved.plugin_scopes.emplace(
        std::string(row.plugin),
        ScopeLists{scope_items(tables, row.allow), scope_items(tables, row.deny)});
  }
  resolved.has_app_manifest = tables.has_app_manifest;
  // Built only after both lists and all scopes have been made, taking ownership of the manifests
  // and the resolved permissions.
  auto authority =
      AccessPolicy::checked_by(PermissionAuthority(std::move(manifests), std::move(resolved)));

  // The package's name is taken from the product name, while package_name comes from its own
  // field.
  const auto& version = tables.package_version;
  return ApplicationContext{
      .config = std::move(config),
      .package_info =
          PackageInformation{
              .name = std::string(tables.product_name),
              .version = SemanticVersion{version.major, version.minor, version.patch,
                                         std::string(version.pre_release),
                                         std::string(version.build_metadata)},
              .authors = std::string(tables.package_authors),
              .description = std::string(tables.package_description),
              .package_name = std::string(tables.package_name),
          },
      .default_window_icon = WindowIcon{.rgba = tables.window_icon_rgba,
                                        .width = tables.window_icon_width,
                                        .height = tables.window_icon_height},
      .authority = std::move(authority),
      .assets = std::make_unique<EmbeddedAssets>(assets),
  };
}

}  // namespace trellis::codegen
