/*
 * Maps the page's directory names and numbers to BaseDirectory values and resolves each value to a
 * path on a Linux desktop. Most cases defer to the app_paths helpers. Media and document folders
 * come from the xdg-user-dirs file and fail when it has no entry; desktop, executable and font
 * fall back to folders under home or data. Failures are returned as errors that name the
 * directory. Nothing on disk is created.
 */
#include "base_directory.hpp"

#include <array>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "trellis/app_paths.hpp"

namespace trellis::areas {
namespace {

using Path = std::filesystem::path;

// Rows are in enum order, because name_of reads row value minus 1: audio (1) is row 0 and
// template_dir (23) is row 22.
constexpr std::array<std::pair<std::string_view, BaseDirectory>, 23> names{{
    {"audio", BaseDirectory::audio},
    {"cache", BaseDirectory::cache},
    {"config", BaseDirectory::config},
    {"data", BaseDirectory::data},
    {"localData", BaseDirectory::local_data},
    {"document", BaseDirectory::document},
    {"download", BaseDirectory::download},
    {"picture", BaseDirectory::picture},
    {"public", BaseDirectory::public_share},
    {"video", BaseDirectory::video},
    {"resource", BaseDirectory::resource},
    {"temp", BaseDirectory::temp},
    {"appConfig", BaseDirectory::app_config},
    {"appData", BaseDirectory::app_data},
    {"appLocalData", BaseDirectory::app_local_data},
    {"appCache", BaseDirectory::app_cache},
    {"appLog", BaseDirectory::app_log},
    {"desktop", BaseDirectory::desktop},
    {"executable", BaseDirectory::executable},
    {"font", BaseDirectory::font},
    {"home", BaseDirectory::home},
    {"runtime", BaseDirectory::runtime},
    {"template", BaseDirectory::template_dir},
}};

std::string_view name_of(BaseDirectory directory) {
  return names[static_cast<std::size_t>(directory) - 1].first;
}

// For example, resource fails as "no resource directory: the application's resources are compiled
// into the program".
std::expected<Path, Error> not_here(BaseDirectory directory, std::string_view why) {
  return std::unexpected(
      Error("no " + std::string(name_of(directory)) + " directory: " + std::string(why)));
}

// A user directory of xdg-user-dirs ("DESKTOP", "MUSIC", ...) from user-dirs.dirs in the user's
// configuration directory, whose values are "$HOME/..." or absolute paths.
std::optional<Path> user_dir(std::string_view key) {
  // Both directories are needed: the file is found under config and "$HOME" values are expanded
  // against home. A missing file reads no lines and gives nullopt.
  auto config = user_config_dir();
  auto home = home_dir();
  if (!config || !home) return std::nullopt;
  std::ifstream file(*config / "user-dirs.dirs");
  const std::string prefix = "XDG_" + std::string(key) + "_DIR=\"";
  std::optional<Path> found;
  for (std::string line; std::getline(file, line);) {
    // The prefix must begin the line exactly, so indented or commented-out entries are skipped;
    // when several lines match, the last one wins because found is overwritten.
    if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
    std::string_view value(line);
    // Drops the prefix and the closing quote: XDG_MUSIC_DIR="$HOME/Music" leaves $HOME/Music.
    value = value.substr(prefix.size(), value.size() - prefix.size() - 1);
    if (value.starts_with("$HOME")) {
      const std::string_view rest = value.substr(5);
      // Only "$HOME" alone or "$HOME/..." is accepted, so "$HOMEx" is skipped rather than joined
      // onto the home path.
      if (!rest.empty() && !rest.starts_with('/')) continue;
      found = Path(home->string() + std::string(rest));
    } else if (value.starts_with('/')) {
      // Values that are neither "$HOME..." nor absolute are ignored.
      found = Path(value);
    }
  }
  return found;
}

std::expected<Path, Error> user_dir_or_fail(BaseDirectory directory, std::string_view key) {
  if (auto path = user_dir(key)) return *path;
  return not_here(directory, "the desktop's user directories name none");
}

// An error in the base passes through unchanged; otherwise part is appended, as in home plus
// "Desktop".
std::expected<Path, Error> under(std::expected<Path, Error> base, std::string_view part) {
  if (!base) return base;
  return *base / part;
}

}  // namespace

// Only 1 to 23 map to a value; 0 and anything higher give nullopt.
std::optional<BaseDirectory> base_directory_of(std::uint32_t number) {
  if (number < 1 || number > names.size()) return std::nullopt;
  return static_cast<BaseDirectory>(number);
}

// Exact, case-sensitive match against the table, so "AppConfig" or "app_config" give nullopt.
std::optional<BaseDirectory> base_directory_of(std::string_view name) {
  for (const auto& [text, directory] : names) {
    if (text == name) return directory;
  }
  return std::nullopt;
}

std::expected<std::filesystem::path, Error> resolve_base_directory(BaseDirectory directory,
                                                                   std::string_view identifier) {
  switch (directory) {
    case BaseDirectory::audio:
      return user_dir_or_fail(directory, "MUSIC");
    case BaseDirectory::cache:
      return user_cache_dir();
    case BaseDirectory::config:
      return user_config_dir();
    case BaseDirectory::data:
    // data and local_data share one path, as do app_data and app_local_data below.
    case BaseDirectory::local_data:
      return user_data_dir();
    case BaseDirectory::document:
      return user_dir_or_fail(directory, "DOCUMENTS");
    case BaseDirectory::download:
      return user_dir_or_fail(directory, "DOWNLOAD");
    case BaseDirectory::picture:
      return user_dir_or_fail(directory, "PICTURES");
    case BaseDirectory::public_share:
      return user_dir_or_fail(directory, "PUBLICSHARE");
    case BaseDirectory::video:
      return user_dir_or_fail(directory, "VIDEOS");
    case BaseDirectory::resource:
      return not_here(directory, "the application's resources are compiled into the program");
    case BaseDirectory::temp: {
      std::string temp = temporary_directory();
      // A relative answer would name a different place from each working directory.
      if (temp.empty()) return not_here(directory, "TMPDIR is empty");
      return Path(std::move(temp));
    }
    case BaseDirectory::app_config:
      return app_config_dir(identifier);
    case BaseDirectory::app_data:
    case BaseDirectory::app_local_data:
      return app_data_dir(identifier);
    case BaseDirectory::app_cache:
      return app_cache_dir(identifier);
    case BaseDirectory::app_log:
      return app_log_dir(identifier);
    case BaseDirectory::desktop:
      // As the desktop's own libraries do: without an entry, "Desktop" in the home directory.
      if (auto path = user_dir("DESKTOP")) return *path;
      return under(home_dir(), "Desktop");
    case BaseDirectory::executable:
      // Used only if set and absolute; otherwise the answer is .local/bin under home.
      if (const char* bin = std::getenv("XDG_BIN_HOME"); bin && bin[0] == '/') return Path(bin);
      return under(home_dir(), ".local/bin");
    case BaseDirectory::font:
      return under(user_data_dir(), "fonts");
    case BaseDirectory::home:
      return home_dir();
    case BaseDirectory::runtime:
      // There is no fallback here: an unset or relative value fails.
      if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') return Path(run);
      return not_here(directory, "XDG_RUNTIME_DIR is not an absolute path");
    case BaseDirectory::template_dir:
      return user_dir_or_fail(directory, "TEMPLATES");
  }
  return not_here(directory, "unknown");
}

}  // namespace trellis::areas
