#pragma once

#include <sqlite3.h>

#include "trellis/json.hpp"

namespace trellis::plugins::sql {

// Binds a JSON value to parameter `index` (1-based) by its kind; answers SQLite's result code.
int bind_value(sqlite3_stmt* statement, int index, const Json& value);

// Column `column` of the statement's current row as JSON.
Json column_value(sqlite3_stmt* statement, int column);

}  // namespace trellis::plugins::sql
