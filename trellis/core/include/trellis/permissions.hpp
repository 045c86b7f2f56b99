#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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

// One allow-list entry under which a call was admitted.
struct AllowedCommand {
  bool local = true;               // true: local pages; false: remote pages matching `remote_pattern`
  std::string remote_pattern;      // the URL pattern's text for a remote entry
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
  std::optional<std::uint64_t> scope_id;
};

}  // namespace trellis
