#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace trellis::areas {

// Path texts with POSIX rules, as the page's path commands work on them: "/" separates, nothing
// is looked up in the file system.

// Collapses repeated separators, "." and ".." (a ".." above the root is dropped, one above a
// relative start kept); keeps a leading "/" and a trailing one; "" gives ".".
std::string normalize_path(std::string_view path);
// The non-empty parts joined by "/", normalized; none gives ".".
std::string join_paths(std::span<const std::string> paths);
// The absolute path the parts make, right to left until one is absolute, on `base` when none is;
// normalized, without a trailing "/".
std::string resolve_paths(std::span<const std::string> paths, std::string_view base);
bool is_absolute_path(std::string_view path);

// The path without its last part (trailing separators ignored): "a" gives ".", "/a" gives "/".
// Fails for "" and for the root.
std::expected<std::string, std::string> path_dirname(std::string_view path);
// The last part (trailing separators ignored), without `ext` when it ends with it and is longer.
// Fails for "" and for the root.
std::expected<std::string, std::string> path_basename(std::string_view path, std::string_view ext);
// The last part's extension, without its dot: "a.tar.gz" gives "gz". Fails when there is none,
// also for names that only begin with a dot (".profile").
std::expected<std::string, std::string> path_extname(std::string_view path);

}  // namespace trellis::areas
