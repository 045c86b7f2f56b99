#pragma once

#include <string_view>

#include "trellis/plugin.hpp"

namespace trellis::plugins::sql {

inline constexpr std::string_view plugin_name = "sql";

// The SQL bridge over SQLite. Its commands take a JSON object of arguments:
//
//   load    {db}                  opens the database (creating the file) and answers `db`
//   execute {db, query, values}   answers [rowsAffected, lastInsertId]
//   select  {db, query, values}   answers the rows, each an object from column name to value
//   close   {db?}                 closes `db`, or every database without it; answers whether one
//                                 was open
//
// `db` is a connection string: "sqlite:" followed by a plain file name, which names a file in the
// application's configuration directory; a name that is empty, ".", "..", or holds a "/" is
// refused. `query` is SQL text of one or more statements; `values` fill their parameters in order
// and are always bound, never written into the SQL. A value is bound by its JSON kind: null, a
// boolean as 0 or 1, an integer, a float, a string as text, and an array or object as its JSON
// text. A column comes back as null, an integer, a float, text, or a blob as an array of bytes.
// Every connection enforces foreign keys. An SQL failure answers SQLite's own message.
// Statements open further database files (ATTACH, VACUUM INTO) only inside the configuration
// directory, named by their absolute path (or in memory); no database file is opened through a
// symbolic link, and SQLite's temporary directory cannot be moved.
class Builder {
 public:
  // The plug-in with its command handler and a setup step that stores the connection registry.
  // A plug-in that cannot be built stops the process, as every plug-in constructor does.
  Plugin build() const;
};

}  // namespace trellis::plugins::sql
