#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace trellis::plugins::sql {

// Why a statement may not open the database file `name`, or nothing when it may. The name is what
// SQLite's authorizer reports for ATTACH: while ATTACH is prepared, its literal name, or null for
// an expression or a parameter, known only when the statement runs; while VACUUM INTO runs, the
// name it computed, which it attaches then. Allowed are an in-memory or temporary database
// ("" or ":memory:") and a file below `directory`, named by its absolute path.
std::optional<std::string> refusal_to_open(const char* name,
                                           const std::filesystem::path& directory);

// Why the pragma `name` may not be given `value` (null when it is only read), or nothing.
std::optional<std::string> refusal_of_pragma(const char* name, const char* value);

}  // namespace trellis::plugins::sql
