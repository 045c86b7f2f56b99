#include "emitter.hpp"

#include <cstdint>
#include <sstream>

#include "cpp_text.hpp"
#include "perfect_hash_builder.hpp"
#include "trellis/ascii_case.hpp"

namespace trellis::codegen {
namespace {

// Collects the constant arrays that the tables point into, each under a name of its own.
class Writer {
 public:
  // The expression of a span over the given elements: "{}" when there are none.
  std::string array(const std::string& type, const std::vector<std::string>& elements) {
    if (elements.empty()) return "{}";
    std::string body;
    for (std::size_t i = 0; i < elements.size(); ++i)
      body += (i ? ",\n    " : "\n    ") + elements[i];
    // Equal arrays are written once: every entry's window list is the same "main".
    auto [known, added] = names_.try_emplace(type + body, "a" + std::to_string(names_.size()));
    if (added) out_ << "constexpr " << type << " " << known->second << "[] = {" << body << "};\n";
    return known->second;
  }

  std::string texts(const std::vector<std::string>& texts) {
    std::vector<std::string> elements;
    for (const std::string& text : texts) elements.push_back(cpp_string(text));
    return array("std::string_view", elements);
  }

  // Adds the items of a JSON list to the value table; gives the ValueList expression.
  std::string values(const std::optional<Json>& list) {
    if (!list) return "{false, 0, 0}";
    const std::uint32_t first = children(*list);
    return "{true, " + std::to_string(first) + ", " + std::to_string(list->size()) + "}";
  }

  std::uint32_t value(const Json& item) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
    std::string made = node("", item);
    nodes_[index] = std::move(made);
    return index;
  }

  std::string value_table() {
    std::vector<std::string> elements;
    for (const std::string& node : nodes_) elements.push_back(node);
    return array("trellis::codegen::ValueNode", elements);
  }

  std::string text() const { return out_.str(); }
  std::ostringstream& out() { return out_; }

 private:
  // Reserves consecutive nodes for the members, then fills them (their own members go after).
  std::uint32_t children(const Json& container) {
    const auto first = static_cast<std::uint32_t>(nodes_.size());
    nodes_.resize(nodes_.size() + container.size());
    std::uint32_t i = first;
    for (const auto& [key, member] : container.items()) {
      std::string made = node(container.is_object() ? key : "", member);
      nodes_[i++] = std::move(made);
    }
    return first;
  }

  std::string node(const std::string& key, const Json& item) {
    std::string kind = "null", text = "\"\"", boolean = "false", integer = "0", floating = "0";
    std::uint32_t first = 0, count = 0;
    if (item.is_boolean()) {
      kind = "boolean";
      boolean = item.get<bool>() ? "true" : "false";
    } else if (item.is_number_integer() &&
               !(item.is_number_unsigned() && item.get<std::uint64_t>() > INT64_MAX)) {
      kind = "integer";
      integer = std::to_string(item.get<std::int64_t>()) + "LL";
    } else if (item.is_number()) {
      kind = "floating";
      floating = cpp_number(item.get<double>());
    } else if (item.is_string()) {
      kind = "text";
      text = cpp_string(item.get<std::string>());
    } else if (item.is_array() || item.is_object()) {
      kind = item.is_array() ? "list" : "map";
      count = static_cast<std::uint32_t>(item.size());
      first = children(item);
    }
    return "{trellis::codegen::ValueNode::Kind::" + kind + ", " + cpp_string(key) + ", " + text +
           ", " + boolean + ", " + integer + ", " + floating + ", " + std::to_string(first) + ", " +
           std::to_string(count) + "}";
  }

  std::ostringstream out_;
  std::vector<std::string> nodes_;
  std::map<std::string, std::string> names_;
};

const char* boolean(bool value) {
  return value ? "true" : "false";
}

std::string bytes(const std::vector<std::uint8_t>& data) {
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    out += (i % 16 == 0) ? "\n    " : " ";
    out += std::to_string(data[i]) + ",";
  }
  return out;
}

Result<std::string> platform(const std::string& name) {
  if (name == "linux") return std::string("trellis::Platform::linux_os");
  if (name == "macOS") return std::string("trellis::Platform::macos");
  if (name == "windows") return std::string("trellis::Platform::windows");
  if (name == "android") return std::string("trellis::Platform::android");
  if (name == "iOS") return std::string("trellis::Platform::ios");
  return std::unexpected("unknown platform " + name);
}

std::string entries(Writer& writer, const std::map<std::string, std::vector<Entry>>& list) {
  std::vector<std::string> rows;
  for (const auto& [key, entries] : list) {
    std::vector<std::string> entry_rows;
    for (const Entry& entry : entries) {
      entry_rows.push_back(std::string("{") + boolean(entry.local) + ", " +
                           cpp_string(entry.remote_pattern) + ", " + writer.texts(entry.windows) +
                           ", " + writer.texts(entry.webviews) + "}");
    }
    rows.push_back("{" + cpp_string(key) + ", " +
                   writer.array("trellis::codegen::EntryRow", entry_rows) + "}");
  }
  return writer.array("trellis::codegen::CommandEntriesRow", rows);
}

std::string constant_name(const std::string& setting) {
  return ascii_lower(setting);
}

}  // namespace

Result<EmittedFiles> emit(const GeneratedContext& context, const std::string& name_space,
                          const std::string& header_include) {
  const Application& app = context.application;
  Writer writer;
  writer.out() << "// Generated by trellis-codegen from the project's data: do not edit.\n"
               << "#include \"" << header_include << "\"\n\n"
               << "#include <cstdint>\n#include <span>\n#include <string_view>\n\n"
               << "namespace " << name_space << " {\nnamespace {\n\n";

  // Manifests.
  std::vector<std::string> manifest_rows;
  for (const auto& [key, manifest] : context.manifests) {
    std::vector<std::string> permission_rows;
    for (const auto& [identifier, permission] : manifest.permissions) {
      permission_rows.push_back(
          "{" + cpp_string(identifier) + ", " + writer.texts(permission.allowed) + ", " +
          writer.texts(permission.denied) + ", " + writer.values(permission.scope_allow) + ", " +
          writer.values(permission.scope_deny) + "}");
    }
    manifest_rows.push_back(
        "{" + cpp_string(key) + ", " + boolean(manifest.default_set.has_value()) + ", " +
        writer.texts(manifest.default_set.value_or(std::vector<std::string>{})) + ", " +
        writer.array("trellis::codegen::CommandPermissionRow", permission_rows) + "}");
  }
  const std::string manifests = writer.array("trellis::codegen::ManifestRow", manifest_rows);

  // Grants, as the configuration lists them.
  std::vector<std::string> grant_rows;
  for (const Grant& grant : app.config_grants) {
    std::vector<std::string> platforms;
    for (const std::string& name : grant.platforms.value_or(std::vector<std::string>{})) {
      auto made = platform(name);
      if (!made) return std::unexpected("grant " + grant.identifier + ": " + made.error());
      platforms.push_back(*made);
    }
    grant_rows.push_back(
        std::string("{") + boolean(grant.reference) + ", " + cpp_string(grant.identifier) + ", " +
        cpp_string(grant.description) + ", " + writer.texts(grant.windows) + ", " +
        writer.texts(grant.webviews) + ", " + writer.texts(grant.permissions) + ", " +
        boolean(grant.remote_urls.has_value()) + ", " +
        writer.texts(grant.remote_urls.value_or(std::vector<std::string>{})) + ", " +
        boolean(grant.platforms.has_value()) + ", " + writer.array("trellis::Platform", platforms) +
        ", " + boolean(grant.local) + "}");
  }
  const std::string grants = writer.array("trellis::codegen::GrantRow", grant_rows);

  const std::string allow_list = entries(writer, context.resolved.allow_list);
  const std::string deny_list = entries(writer, context.resolved.deny_list);
  std::vector<std::string> scope_rows;
  for (const auto& [plugin, scope] : context.resolved.plugin_scopes) {
    scope_rows.push_back("{" + cpp_string(plugin) + ", " + writer.values(scope.first) + ", " +
                         writer.values(scope.second) + "}");
  }
  const std::string plugin_scopes = writer.array("trellis::codegen::ScopeRow", scope_rows);

  std::vector<std::string> setting_rows;
  for (const auto& [plugin, value] : app.plugin_settings.items()) {
    setting_rows.push_back("{" + cpp_string(plugin) + ", " + std::to_string(writer.value(value)) +
                           "}");
  }
  const std::string plugin_settings =
      writer.array("trellis::codegen::PluginSettingRow", setting_rows);
  const std::string bundle_icons = writer.texts(app.bundle_icons);
  const std::string values = writer.value_table();

  std::ostringstream& out = writer.out();
  out << "constexpr std::uint8_t window_icon[] = {" << bytes(context.window_icon) << "\n};\n\n";

  out << "trellis::WindowSettings window(std::size_t index) {\n"
      << "  trellis::WindowSettings settings;\n  switch (index) {\n";
  for (std::size_t i = 0; i < app.windows.size(); ++i) {
    out << "    case " << i << ":\n";
    for (const WindowField& field : app.windows[i]) {
      out << "      settings." << field.member << " = " << field.expression << ";\n";
    }
    out << "      break;\n";
  }
  out << "    default:\n      break;\n  }\n  return settings;\n}\n\n";

  const SemanticVersion& version = app.version;
  out << "constexpr trellis::codegen::ContextTables tables{\n"
      << "    .product_name = " << cpp_string(app.product_name) << ",\n"
      << "    .version_text = " << cpp_string(app.version_text) << ",\n"
      << "    .identifier = " << cpp_string(app.identifier) << ",\n"
      << "    .window_count = " << app.windows.size() << ",\n"
      << "    .window = &window,\n"
      << "    .has_csp = " << boolean(app.csp.has_value()) << ",\n"
      << "    .csp = " << cpp_string(app.csp.value_or("")) << ",\n"
      << "    .grants = " << grants << ",\n"
      << "    .has_dev_url = " << boolean(app.dev_url.has_value()) << ",\n"
      << "    .dev_url = " << cpp_string(app.dev_url.value_or("")) << ",\n"
      << "    .has_frontend_dist = " << boolean(app.frontend_dist.has_value()) << ",\n"
      << "    .frontend_dist = " << cpp_string(app.frontend_dist.value_or("")) << ",\n"
      << "    .bundle_icons = " << bundle_icons << ",\n"
      << "    .plugin_settings = " << plugin_settings << ",\n"
      << "    .package_version = {" << version.major << ", " << version.minor << ", "
      << version.patch << ", " << cpp_string(version.pre_release) << ", "
      << cpp_string(version.build_metadata) << "},\n"
      << "    .package_authors = " << cpp_string(app.package_authors) << ",\n"
      << "    .package_description = " << cpp_string(app.package_description) << ",\n"
      << "    .package_name = " << cpp_string(app.package_name) << ",\n"
      << "    .manifests = " << manifests << ",\n"
      << "    .allow_list = " << allow_list << ",\n"
      << "    .deny_list = " << deny_list << ",\n"
      << "    .plugin_scopes = " << plugin_scopes << ",\n"
      << "    .has_app_manifest = false,\n"
      << "    .values = " << values << ",\n"
      << "    .window_icon_rgba = window_icon,\n"
      << "    .window_icon_width = " << context.window_icon_width << ",\n"
      << "    .window_icon_height = " << context.window_icon_height << ",\n"
      << "};\n\n";

  // The asset table: a perfect-hash map from path to compressed bytes.
  std::vector<std::string> paths;
  for (const Asset& asset : context.assets) paths.push_back(asset.path);
  auto layout = build_perfect_hash(paths);
  if (!layout) return std::unexpected("assets: " + layout.error());
  std::vector<std::string> slot_keys(paths.size()), slot_values(paths.size());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const std::string bytes_name = "asset" + std::to_string(k);
    out << "constexpr std::uint8_t " << bytes_name << "[] = {"
        << bytes(context.assets[k].compressed) << "\n};\n";
    slot_keys[layout->slot_of_key[k]] = cpp_string(paths[k]);
    slot_values[layout->slot_of_key[k]] = bytes_name;
  }
  std::vector<std::string> seeds;
  for (const std::uint32_t seed : layout->seeds) seeds.push_back(std::to_string(seed) + "u");
  const std::string seed_table = writer.array("std::uint32_t", seeds);
  const std::string key_table = writer.array("std::string_view", slot_keys);
  const std::string value_table = writer.array("std::span<const std::uint8_t>", slot_values);

  out << "\n}  // namespace\n\n"
      << "const trellis::codegen::ContextTables& context_tables() { return tables; }\n\n"
      << "trellis::AssetTable asset_table() {\n"
      << "  return {{" << seed_table << ", " << key_table << ", " << value_table << "}};\n}\n\n"
      << "}  // namespace " << name_space << "\n";

  std::ostringstream header;
  header
      << "// Generated by trellis-codegen from the project's data: do not edit.\n#pragma once\n\n"
      << "#include <string_view>\n\n#include \"trellis/asset_table.hpp\"\n"
      << "#include \"trellis/codegen/tables.hpp\"\n\nnamespace " << name_space << " {\n\n"
      << "// The settings the program was built with.\n";
  for (const auto& [name, value] : context.settings) {
    header << "inline constexpr std::string_view " << constant_name(name) << " = "
           << cpp_string(value) << ";\n";
  }
  header << "\nconst trellis::codegen::ContextTables& context_tables();\n"
         << "// The embedded front-end; refers to constant data only.\n"
         << "trellis::AssetTable asset_table();\n\n}  // namespace " << name_space << "\n";
  return EmittedFiles{header.str(), writer.text()};
}

}  // namespace trellis::codegen
