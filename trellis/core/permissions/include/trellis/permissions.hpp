#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "trellis/label_pattern.hpp"
#include "trellis/scope_item.hpp"
#include "trellis/url/url_pattern.hpp"

namespace trellis {

// Where a call comes from, as the engine reports it: one of the application's own local pages, or
// a remote page with its full URL.
struct PageOrigin {
  enum class Kind { local, remote };
  Kind kind = Kind::local;
  std::string url;  // the page URL (remote), or the local page's URL when known

  static PageOrigin local(std::string url = {}) { return {Kind::local, std::move(url)}; }
  static PageOrigin remote(std::string url) { return {Kind::remote, std::move(url)}; }
  bool is_local() const { return kind == Kind::local; }
};

// The call origins an allow-list entry admits: the local pages, or remote pages whose URL the
// pattern accepts.
class CallOrigin {
 public:
  static CallOrigin local() { return CallOrigin(std::monostate{}); }
  static CallOrigin remote(UrlPattern pattern) { return CallOrigin(std::move(pattern)); }

  bool is_local() const { return std::holds_alternative<std::monostate>(origin_); }
  // The pattern of a remote origin; nullptr for `local`.
  const UrlPattern* remote_pattern() const { return std::get_if<UrlPattern>(&origin_); }
  bool admits(const PageOrigin& page) const;

 private:
  explicit CallOrigin(std::variant<std::monostate, UrlPattern> origin)
      : origin_(std::move(origin)) {}
  std::variant<std::monostate, UrlPattern> origin_;
};

// One allow-list (or deny-list) entry of a command key.
struct AllowedCommand {
  CallOrigin origin = CallOrigin::local();
  std::vector<LabelPattern> window_patterns;
  std::vector<LabelPattern> webview_patterns;
  std::optional<std::uint64_t> scope_id;

  // The origin admits the page, and a web-view pattern matches the web view or a window pattern
  // the window.
  bool matches(std::string_view window, std::string_view webview, const PageOrigin& page) const;
};

struct ScopeLists {
  std::vector<ScopeItem> allow;
  std::vector<ScopeItem> deny;
};

// Command key ("plugin:NAME|CMD", or a bare application command) to its entries, in byte order.
using CommandEntries = std::map<std::string, std::vector<AllowedCommand>, std::less<>>;

// The grants resolved over the manifests when the program was built.
struct ResolvedPermissions {
  CommandEntries allow_list;
  CommandEntries deny_list;
  std::map<std::uint64_t, ScopeLists> command_scopes;
  std::map<std::string, ScopeLists, std::less<>> plugin_scopes;
  // Whether the application declares permissions of its own; then its commands are checked from
  // local pages too.
  bool has_app_manifest = false;
};

}  // namespace trellis
