#include "database_files.hpp"

#include <string_view>
#include <system_error>

#include "trellis/app_paths.hpp"
#include "trellis/ascii_case.hpp"
#include "trellis/error.hpp"

namespace trellis::plugins::sql {
std::optional<std::string> refusal_to_open(const char* name,
                                           const std::filesystem::path& directory) {
  if (!name) {
    return "ATTACH takes its database file's name as a string literal, so that the name can be "
           "checked before the statement runs";
  }
  const std::string_view file(name);
  if (file.empty() || file == ":memory:") return std::nullopt;
  const std::string refused = "the database file " + debug_quoted(file) + " is refused: ";
  // SQLite reads a name that begins so as a URI, whose parameters can point it elsewhere.
  if (file.starts_with("file:")) return refused + "URI file names are not accepted";
  const std::string outside =
      refused +
      "only a file inside the application's configuration directory can be opened, "
      "named by its absolute path";
  if (!file.starts_with('/')) return outside;
  std::error_code error;
  // ".." and symbolic links resolved, so that neither leads out; a link inside is then refused
  // when SQLite opens the file, as SQLITE_OPEN_NOFOLLOW asks.
  const auto path = std::filesystem::weakly_canonical(std::filesystem::path(file), error);
  if (error) return refused + error.message();
  if (!path_below(path, directory)) return outside;
  return std::nullopt;
}

std::optional<std::string> refusal_of_pragma(const char* name, const char* value) {
  if (!name || !value) return std::nullopt;
  // Either would send SQLite's files, for every connection of the process, to a directory the
  // caller chose.
  const std::string pragma = ascii_lower(name);
  for (const std::string_view directory_pragma : {"temp_store_directory", "data_store_directory"}) {
    if (pragma == directory_pragma) {
      return "PRAGMA " + std::string(directory_pragma) +
             " cannot be set: SQLite's files stay where the system keeps them";
    }
  }
  return std::nullopt;
}

}  // namespace trellis::plugins::sql
