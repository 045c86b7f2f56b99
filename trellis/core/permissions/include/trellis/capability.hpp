#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "trellis/error.hpp"
#include "trellis/permission_manifest.hpp"
#include "trellis/scope_item.hpp"

namespace trellis {

// Package names of the framework's own plug-ins begin with this; no permission reference may.
inline constexpr std::string_view reserved_plugin_package_prefix = "trellis-plugin-";

// "manifest key:identifier", split at the last ":"; `default` names the manifest's default set.
class PermissionReference {
 public:
  static constexpr std::size_t max_length = 116;

  // Checks the reference's form; the manifests are not consulted.
  static std::expected<PermissionReference, Error> parse(std::string_view text);

  const std::string& text() const { return text_; }
  // Empty for a reference without ":" (one of the application's own permissions).
  std::string_view manifest_key() const;
  std::string_view identifier() const;

  friend bool operator==(const PermissionReference&, const PermissionReference&) = default;

 private:
  explicit PermissionReference(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// A permission named by a grant, plainly or with scope entries of its own.
struct ScopedPermission {
  PermissionReference reference;
  std::vector<ScopeItem> allow;
  std::vector<ScopeItem> deny;
};
using PermissionEntry = std::variant<PermissionReference, ScopedPermission>;

// A grant written in full.
struct Capability {
  std::string identifier;
  std::string description;
  std::vector<std::string> windows;   // label patterns
  std::vector<std::string> webviews;  // label patterns
  std::vector<PermissionEntry> permissions;
  std::optional<std::vector<std::string>> remote_urls;  // URL patterns
  std::optional<std::vector<Platform>> platforms;
  bool local = true;
};

// A grant kept in a capability file of its own, resolved when the program was built.
struct CapabilityReference {
  std::string identifier;
};

using CapabilityGrant = std::variant<CapabilityReference, Capability>;

}  // namespace trellis
