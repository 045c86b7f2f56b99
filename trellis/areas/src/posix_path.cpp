/*
 * Applies POSIX rules to path texts without touching the file system. normalize_path is the core:
 * join_paths and resolve_paths each build one text and pass it through it, and path_extname works
 * from path_basename's result. The local helpers handle trailing separators and all-slash roots,
 * so dirname and basename agree on what the last part is.
 */
#include "posix_path.hpp"

#include <vector>

namespace trellis::areas {
namespace {

std::string quoted(std::string_view path) {
  return "`" + std::string(path) + "`";
}

// Without trailing separators; the root stays "/".
std::string_view trim_trailing(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return path;
}

bool is_root(std::string_view path) {
  // Any run of slashes only, such as "///", counts as the root.
  return !path.empty() && path.find_first_not_of('/') == std::string_view::npos;
}

std::string_view last_part(std::string_view trimmed) {
  const auto slash = trimmed.rfind('/');
  return slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
}

}  // namespace

std::string normalize_path(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = path.starts_with('/');
  const bool trailing = path.ends_with('/');
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The `<=` also reads the part after the last slash. For "a/b": "a" ends at 1, "b" ends at 3,
  // then start is 4 and the loop stops.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." cancels a real part but not an earlier kept "..", so "../.." stays as it is.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.push_back('/');
    out.append(parts[i]);
  }
  // Everything collapsed: "./" gives "." and "/.." gives "/".
  if (out.empty()) return absolute ? "/" : ".";
  if (trailing && !out.ends_with('/')) out.push_back('/');
  return out;
}

std::string join_paths(std::span<const std::string> paths) {
  std::string joined;
  for (const std::string& path : paths) {
    // Empty parts are skipped, so ["", "a"] gives "a", not "/a".
    if (path.empty()) continue;
    if (!joined.empty()) joined.push_back('/');
    joined.append(path);
  }
  return normalize_path(joined);
}

std::string resolve_paths(std::span<const std::string> paths, std::string_view base) {
  std::string resolved;
  // Parts are prepended right to left until the text is absolute: ["/x", "y", "/z", "w"] stops at
  // "/z/w".
  for (auto it = paths.rbegin(); it != paths.rend() && !is_absolute_path(resolved); ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + "/" + resolved;
  }
  if (!is_absolute_path(resolved))
    resolved = std::string(base) + (resolved.empty() ? "" : "/" + resolved);
  return std::string(trim_trailing(normalize_path(resolved)));
}

bool is_absolute_path(std::string_view path) {
  return path.starts_with('/');
}

std::expected<std::string, std::string> path_dirname(std::string_view path) {
  if (path.empty()) return std::unexpected(std::string("the empty path has no parent"));
  if (is_root(path)) return std::unexpected("the root " + quoted(path) + " has no parent");
  const std::string_view trimmed = trim_trailing(path);
  const auto slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return std::string(".");
  // The slash is kept and then trimmed, so "/a" gives "/" and "a//b" gives "a".
  const std::string_view parent = trim_trailing(trimmed.substr(0, slash + 1));
  return std::string(parent);
}

std::expected<std::string, std::string> path_basename(std::string_view path, std::string_view ext) {
  if (path.empty()) return std::unexpected(std::string("the empty path has no file name"));
  if (is_root(path)) return std::unexpected("the root " + quoted(path) + " has no file name");
  std::string_view name = last_part(trim_trailing(path));
  // The name must be longer than ext, so "x.js" with ext "x.js" is kept whole.
  if (!ext.empty() && name.size() > ext.size() && name.ends_with(ext))
    name.remove_suffix(ext.size());
  return std::string(name);
}

std::expected<std::string, std::string> path_extname(std::string_view path) {
  auto name = path_basename(path, "");
  if (!name) return std::unexpected(std::move(name.error()));
  const auto dot = name->rfind('.');
  // Dot 0 rejects ".profile" and a last dot rejects "a.".
  if (dot == std::string::npos || dot == 0 || dot + 1 == name->size()) {
    return std::unexpected("the path " + quoted(path) + " has no extension");
  }
  return name->substr(dot + 1);
}

}  // namespace trellis::areas
