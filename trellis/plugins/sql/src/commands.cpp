/*
 * Declares the SQL plug-in's four commands as a table of entries, each run on a task and wrapped
 * by with_arguments, which reads the listed arguments in order and passes them to the handler. The
 * handlers reach the Connections registry kept in app state. execute and select get their
 * connection through open_connection, which turns `db` into a connection that is already loaded.
 */
#include "commands.hpp"

#include <expected>

#include "connections.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/config.hpp"
#include "trellis/plugins/sql/sql.hpp"

namespace trellis::plugins::sql {
namespace {

// `db`, the connection string of an open database, and the connection that a query runs on.
struct open_connection {
  static std::expected<std::shared_ptr<Connection>, CommandError> read(const CommandCall& call) {
    auto db = call.args.required_string("db");
    if (!db) return std::unexpected(std::move(db.error()));
    // Any error from find passes back to the caller unchanged, before the query is read or run.
    return call.webview.app.state<Connections>().find(*db);
  }
};

CommandAnswer load(const AppHandle& app, const std::string& db) {
  // Passes the app's configuration identifier along with the connection string.
  auto loaded = app.state<Connections>().load(db, app.config().identifier);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  // Answers the connection string exactly as given.
  return Json(db);
}

CommandAnswer execute(const AppHandle&, const std::string& query, const std::vector<Json>& values,
                      const std::shared_ptr<Connection>& connection) {
  auto result = connection->execute(query, values);
  if (!result) return std::unexpected(std::move(result.error()));
  // For example, an insert of two rows answers [2, rowid of the last row inserted].
  return Json::array({result->rows_affected, result->last_insert_id});
}

CommandAnswer select(const AppHandle&, const std::string& query, const std::vector<Json>& values,
                     const std::shared_ptr<Connection>& connection) {
  return connection->select(query, values);
}

CommandAnswer close(const AppHandle& app, const std::optional<std::string>& db) {
  const Connections& connections = app.state<Connections>();
  // Without `db`, every connection is closed; either way the answer is a JSON boolean.
  return Json(db ? connections.close(*db) : connections.close_all());
}

using enum Runs;

// A query's text and the values bound to it come before its connection.
constexpr CommandEntry commands[] = {
    {"load", on_a_task, with_arguments<&load, required_string<"db">>},
    {"execute", on_a_task,
     with_arguments<&execute, required_string<"query">, required_values<"values">,
                    open_connection>},
    {"select", on_a_task,
     with_arguments<&select, required_string<"query">, required_values<"values">, open_connection>},
    {"close", on_a_task, with_arguments<&close, optional_string<"db">>},
};

}  // namespace

std::span<const CommandEntry> command_table() {
  return commands;
}

}  // namespace trellis::plugins::sql
