#include "database_path.hpp"

#include <system_error>

#include "trellis/app_paths.hpp"
#include "trellis/error.hpp"

namespace trellis::plugins::sql {
namespace {

constexpr std::string_view scheme = "sqlite:";

bool is_plain_file_name(std::string_view name) {
  // A NUL would cut the name short where SQLite reads it as a C string.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace

std::expected<std::filesystem::path, CommandError> database_path(std::string_view connection_string,
                                                                 std::string_view identifier) {
  if (!connection_string.starts_with(scheme)) {
    return failed("unsupported connection string " + debug_quoted(connection_string) +
                  ": expected \"sqlite:\" followed by a file name");
  }
  const std::string_view name = connection_string.substr(scheme.size());
  if (!is_plain_file_name(name)) {
    return failed("invalid database name " + debug_quoted(name) +
                  ": expected a file name inside the application's configuration "
                  "directory, without \"/\" and other than \".\" or \"..\"");
  }
  auto dir = app_config_dir(identifier);
  if (!dir) return failed(dir.error());
  std::error_code code;
  std::filesystem::create_directories(*dir, code);
  if (code) {
    return failed("cannot create the configuration directory " + debug_quoted(dir->string()) +
                  ": " + code.message());
  }
  // Named by its canonical path, so that the only link SQLITE_OPEN_NOFOLLOW can find on the way
  // is one planted in the directory itself.
  const auto canonical = std::filesystem::canonical(*dir, code);
  if (code) {
    return failed("cannot open the configuration directory " + debug_quoted(dir->string()) + ": " +
                  code.message());
  }
  return canonical / name;
}

}  // namespace trellis::plugins::sql
