#include "trellis/permission_authority.hpp"

namespace trellis {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";

bool any_matches(const std::vector<LabelPattern>& patterns, std::string_view label) {
  for (const LabelPattern& pattern : patterns) {
    if (pattern.matches(label)) return true;
  }
  return false;
}

std::string refusal(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

}  // namespace

bool CallOrigin::admits(const PageOrigin& page) const {
  if (const UrlPattern* pattern = remote_pattern()) {
    return !page.is_local() && pattern->matches(page.url);
  }
  return page.is_local();
}

bool AllowedCommand::matches(std::string_view window, std::string_view webview,
                             const PageOrigin& page) const {
  return origin.admits(page) &&
         (any_matches(webview_patterns, webview) || any_matches(window_patterns, window));
}

PermissionAuthority::PermissionAuthority(ManifestMap manifests, ResolvedPermissions resolved)
    : manifests_(std::move(manifests)), resolved_(std::move(resolved)) {}

std::expected<std::vector<AllowedCommand>, std::string> PermissionAuthority::resolve_access(
    const AccessRequest& request) const {
  if (request.key == channel_data_command) return std::vector<AllowedCommand>{};
  if (!request.key.starts_with(plugin_prefix) && request.origin.is_local() &&
      !resolved_.has_app_manifest) {
    return std::vector<AllowedCommand>{};
  }
  if (resolved_.deny_list.contains(request.key)) return std::unexpected(refusal(request.key));
  const auto entries = resolved_.allow_list.find(request.key);
  if (entries == resolved_.allow_list.end()) return std::unexpected(refusal(request.key));

  std::vector<AllowedCommand> admitting;
  for (const AllowedCommand& entry : entries->second) {
    if (entry.matches(request.window_label, request.webview_label, request.origin)) {
      admitting.push_back(entry);
    }
  }
  if (admitting.empty()) return std::unexpected(refusal(request.key));
  return admitting;
}

const ScopeLists& PermissionAuthority::plugin_scope(std::string_view plugin) const {
  static const ScopeLists none;
  const auto entry = resolved_.plugin_scopes.find(plugin);
  return entry == resolved_.plugin_scopes.end() ? none : entry->second;
}

std::expected<std::vector<AllowedCommand>, std::string> AccessPolicy::resolve_access(
    const AccessRequest& request) const {
  if (!authority_) return std::vector<AllowedCommand>{};
  return authority_->resolve_access(request);
}

}  // namespace trellis
