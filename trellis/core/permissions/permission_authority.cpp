#include "trellis/permission_authority.hpp"

#include <unordered_map>

#include "trellis/url/url_record.hpp"
#include "url_match_memo.hpp"

namespace trellis {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";

// Remote patterns past this many are matched on every call; their outcomes have no bit in the
// memo.
constexpr std::size_t remembered_patterns = 64;
constexpr std::int32_t local_entry = -1;

bool any_matches(const std::vector<LabelPattern>& patterns, std::string_view label) {
  for (const LabelPattern& pattern : patterns) {
    if (pattern.matches(label)) return true;
  }
  return false;
}

std::string refusal(std::string_view key) {
  constexpr std::string_view before = "Command ";
  constexpr std::string_view after = " not allowed by ACL";
  std::string text;
  text.reserve(before.size() + key.size() + after.size());
  text.append(before).append(key).append(after);
  return text;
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
  return origin.admits(page) && admits_labels(window, webview);
}

bool AllowedCommand::admits_labels(std::string_view window, std::string_view webview) const {
  return any_matches(webview_patterns, webview) || any_matches(window_patterns, window);
}

// The record, and what is made of it once so that a call costs one look-up by key and the
// outcome of each distinct remote pattern for the page URL.
struct PermissionAuthority::Tables {
  // One allow-list key, ready for the check.
  struct KeyPlan {
    const std::vector<AllowedCommand>* entries = nullptr;
    bool denied = false;
    // Per entry: its remote pattern's number among the distinct patterns, or `local_entry`.
    std::vector<std::int32_t> patterns;
    // The remembered patterns that the key's remote entries name, bit per pattern number.
    std::uint64_t remembered = 0;
  };

  ManifestMap manifests;
  ResolvedPermissions resolved;
  // By the keys of `resolved.allow_list`, which the views point into.
  std::unordered_map<std::string_view, KeyPlan> by_key;
  // The distinct remote patterns; copies of one compiled pattern are one.
  std::vector<UrlPattern> patterns;
  detail::UrlMatchMemo memo;

  Tables(ManifestMap manifests_made, ResolvedPermissions resolved_made);

  // Bit per pattern number: set when that remembered pattern accepts `url`. Exact for the
  // patterns of `wanted`, which are matched now unless their outcome for `url` is kept.
  std::uint64_t accepted_by(std::string_view url, std::uint64_t wanted) const;
  bool origin_admits(std::int32_t pattern, std::uint64_t accepted, const PageOrigin& page) const;
};

PermissionAuthority::Tables::Tables(ManifestMap manifests_made, ResolvedPermissions resolved_made)
    : manifests(std::move(manifests_made)), resolved(std::move(resolved_made)) {
  std::unordered_map<const void*, std::int32_t> numbers;
  by_key.reserve(resolved.allow_list.size());
  for (const auto& [key, entries] : resolved.allow_list) {
    KeyPlan plan;
    plan.entries = &entries;
    plan.denied = resolved.deny_list.contains(key);
    plan.patterns.reserve(entries.size());
    for (const AllowedCommand& entry : entries) {
      const UrlPattern* pattern = entry.origin.remote_pattern();
      if (!pattern) {
        plan.patterns.push_back(local_entry);
        continue;
      }
      const auto [found, added] = numbers.try_emplace(pattern->compiled_identity(),
                                                      static_cast<std::int32_t>(numbers.size()));
      if (added) patterns.push_back(*pattern);
      plan.patterns.push_back(found->second);
      if (static_cast<std::size_t>(found->second) < remembered_patterns) {
        plan.remembered |= std::uint64_t{1} << found->second;
      }
    }
    by_key.emplace(key, std::move(plan));
  }
}

std::uint64_t PermissionAuthority::Tables::accepted_by(std::string_view url,
                                                       std::uint64_t wanted) const {
  detail::UrlOutcomes outcomes;
  if (auto kept = memo.find(url)) outcomes = *kept;
  std::uint64_t missing = wanted & ~outcomes.known;
  if (missing == 0) return outcomes.accepted;

  // The URL is parsed once for all the patterns it is matched against.
  const auto record = detail::parse_url(url);
  detail::UrlOutcomes found{missing, 0};
  for (; missing != 0; missing &= missing - 1) {
    const int number = std::countr_zero(missing);
    if (record && patterns[static_cast<std::size_t>(number)].matches(*record)) {
      found.accepted |= std::uint64_t{1} << number;
    }
  }
  memo.keep(url, found);
  return outcomes.accepted | found.accepted;
}

bool PermissionAuthority::Tables::origin_admits(std::int32_t pattern, std::uint64_t accepted,
                                                const PageOrigin& page) const {
  if (pattern == local_entry) return page.is_local();
  if (page.is_local()) return false;
  if (static_cast<std::size_t>(pattern) < remembered_patterns) return (accepted >> pattern) & 1;
  return patterns[static_cast<std::size_t>(pattern)].matches(page.url);
}

const std::size_t PermissionAuthority::remembered_urls = detail::UrlMatchMemo::capacity;
const std::size_t PermissionAuthority::longest_remembered_url = detail::UrlMatchMemo::longest_url;

PermissionAuthority::PermissionAuthority(ManifestMap manifests, ResolvedPermissions resolved)
    : tables_(std::make_shared<const Tables>(std::move(manifests), std::move(resolved))) {}

const ManifestMap& PermissionAuthority::manifests() const {
  return tables_->manifests;
}

const ResolvedPermissions& PermissionAuthority::resolved() const {
  return tables_->resolved;
}

std::expected<AdmittingEntries, std::string> PermissionAuthority::resolve_access(
    const AccessRequest& request) const {
  const Tables& tables = *tables_;
  if (request.key == channel_data_command) return AdmittingEntries{};
  if (!request.key.starts_with(plugin_prefix) && request.origin.is_local() &&
      !tables.resolved.has_app_manifest) {
    return AdmittingEntries{};
  }
  const auto found = tables.by_key.find(request.key);
  // A key that only the deny list holds is refused as one that neither holds.
  if (found == tables.by_key.end() || found->second.denied) {
    return std::unexpected(refusal(request.key));
  }
  const Tables::KeyPlan& plan = found->second;
  const std::vector<AllowedCommand>& entries = *plan.entries;

  const std::uint64_t accepted = request.origin.is_local() || plan.remembered == 0
                                     ? 0
                                     : tables.accepted_by(request.origin.url, plan.remembered);
  // As `AllowedCommand::matches`, with the origin decided from the kept outcomes.
  const auto admits = [&](std::size_t i) {
    return tables.origin_admits(plan.patterns[i], accepted, request.origin) &&
           entries[i].admits_labels(request.window_label, request.webview_label);
  };

  if (entries.size() <= AdmittingEntries::chosen_width) {
    std::uint64_t chosen = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (admits(i)) chosen |= std::uint64_t{1} << i;
    }
    if (chosen == 0) return std::unexpected(refusal(request.key));
    return AdmittingEntries(std::shared_ptr<const std::vector<AllowedCommand>>(tables_, &entries),
                            chosen);
  }
  auto admitting = std::make_shared<std::vector<AllowedCommand>>();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (admits(i)) admitting->push_back(entries[i]);
  }
  if (admitting->empty()) return std::unexpected(refusal(request.key));
  return AdmittingEntries::whole(std::move(admitting));
}

const ScopeLists& PermissionAuthority::plugin_scope(std::string_view plugin) const {
  static const ScopeLists none;
  const auto entry = tables_->resolved.plugin_scopes.find(plugin);
  return entry == tables_->resolved.plugin_scopes.end() ? none : entry->second;
}

std::expected<AdmittingEntries, std::string> AccessPolicy::resolve_access(
    const AccessRequest& request) const {
  if (!authority_) return AdmittingEntries{};
  return authority_->resolve_access(request);
}

}  // namespace trellis
