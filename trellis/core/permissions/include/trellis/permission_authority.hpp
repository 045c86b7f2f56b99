#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/permission_manifest.hpp"
#include "trellis/permissions.hpp"

namespace trellis {

// Who makes a call and from where, as the bridge hands it to the check.
struct AccessRequest {
  std::string_view key;
  std::string_view window_label;
  std::string_view webview_label;
  const PageOrigin& origin;
};

// The framework's internal command that fetches channel data; it is never checked.
inline constexpr std::string_view channel_data_command = "plugin:__TRELLIS__|fetch_channel_data";

// The compiled-in permission set. It never changes once made; copies share it.
class PermissionAuthority {
 public:
  PermissionAuthority(ManifestMap manifests, ResolvedPermissions resolved);

  // The entries that admit the call, in list order (none for an unchecked call), or the refusal
  // "Command " + key + " not allowed by ACL". Safe to call from several threads at once.
  std::expected<AdmittingEntries, std::string> resolve_access(const AccessRequest& request) const;
  // The plug-in-wide scope of `plugin`; two empty lists when it has none.
  const ScopeLists& plugin_scope(std::string_view plugin) const;

  const ManifestMap& manifests() const;
  const ResolvedPermissions& resolved() const;

  // How many page URLs the check keeps the remote patterns' outcomes for at most; a page URL
  // longer than `longest_remembered_url` bytes is matched on every call.
  static const std::size_t remembered_urls;
  static const std::size_t longest_remembered_url;

 private:
  struct Tables;
  std::shared_ptr<const Tables> tables_;
};

// How the bridge decides on calls: by a permission authority, or, for tests that do not exercise
// permissions, by admitting every call.
class AccessPolicy {
 public:
  // Admits every call without entries. Only for tests: a shipped application is always given an
  // authority.
  static AccessPolicy allow_all() { return AccessPolicy(nullptr); }
  static AccessPolicy checked_by(PermissionAuthority authority) {
    return AccessPolicy(std::make_shared<const PermissionAuthority>(std::move(authority)));
  }

  std::expected<AdmittingEntries, std::string> resolve_access(const AccessRequest& request) const;
  // nullptr for `allow_all`.
  const PermissionAuthority* authority() const { return authority_.get(); }

 private:
  explicit AccessPolicy(std::shared_ptr<const PermissionAuthority> authority)
      : authority_(std::move(authority)) {}
  std::shared_ptr<const PermissionAuthority> authority_;
};

}  // namespace trellis
