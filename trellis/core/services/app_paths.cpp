#include "trellis/app_paths.hpp"

#include <algorithm>
#include <cstdlib>

#ifdef __APPLE__
#include <unistd.h>
#endif

namespace trellis {
namespace {

#ifdef __APPLE__
std::optional<std::string> per_user_temporary_directory() {
  const std::size_t size = confstr(_CS_DARWIN_USER_TEMP_DIR, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::string directory(size, '\0');
  if (confstr(_CS_DARWIN_USER_TEMP_DIR, directory.data(), size) == 0) return std::nullopt;
  directory.resize(size - 1);  // without the terminating NUL
  return directory;
}
#endif

std::expected<std::filesystem::path, Error> home() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    return std::unexpected(Error("cannot find the home directory: HOME is not an absolute path",
                                 "UnknownHomeDirectory"));
  }
  return std::filesystem::path(home);
}

// An XDG base directory: the variable when it holds an absolute path, else `fallback` under $HOME.
std::expected<std::filesystem::path, Error> base_dir(const char* variable, const char* fallback) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') {
    return std::filesystem::path(value);
  }
  auto base = home();
  if (!base) return base;
  return *base / fallback;
}

std::expected<std::filesystem::path, Error> app_dir(const char* variable, const char* fallback,
                                                    std::string_view identifier) {
  if (identifier.empty() || identifier.find('/') != std::string_view::npos || identifier == "." ||
      identifier == "..") {
    return std::unexpected(Error("the application identifier cannot name a directory",
                                 "InvalidIdentifier(" + debug_quoted(identifier) + ")"));
  }
  auto base = base_dir(variable, fallback);
  if (!base) return base;
  return *base / identifier;
}

}  // namespace

std::string temporary_directory() {
  if (const char* tmpdir = std::getenv("TMPDIR")) return tmpdir;
#ifdef __APPLE__
  if (auto directory = per_user_temporary_directory()) return std::move(*directory);
#endif
  return "/tmp";
}

std::expected<std::filesystem::path, Error> app_config_dir(std::string_view identifier) {
  return app_dir("XDG_CONFIG_HOME", ".config", identifier);
}
std::expected<std::filesystem::path, Error> app_data_dir(std::string_view identifier) {
  return app_dir("XDG_DATA_HOME", ".local/share", identifier);
}
std::expected<std::filesystem::path, Error> app_cache_dir(std::string_view identifier) {
  return app_dir("XDG_CACHE_HOME", ".cache", identifier);
}
std::expected<std::filesystem::path, Error> app_log_dir(std::string_view identifier) {
  auto data = app_data_dir(identifier);
  if (!data) return data;
  return *data / "logs";
}

std::expected<std::filesystem::path, Error> user_config_dir() {
  return base_dir("XDG_CONFIG_HOME", ".config");
}
std::expected<std::filesystem::path, Error> user_data_dir() {
  return base_dir("XDG_DATA_HOME", ".local/share");
}
std::expected<std::filesystem::path, Error> user_cache_dir() {
  return base_dir("XDG_CACHE_HOME", ".cache");
}
std::expected<std::filesystem::path, Error> home_dir() {
  return home();
}

std::optional<std::filesystem::path> path_below(const std::filesystem::path& path,
                                                const std::filesystem::path& directory) {
  auto [directory_end, path_at] =
      std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
  if (directory_end != directory.end() || path_at == path.end()) return std::nullopt;
  std::filesystem::path relative;
  for (; path_at != path.end(); ++path_at) relative /= *path_at;
  return relative;
}

}  // namespace trellis
