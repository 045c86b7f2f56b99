#include "commands.hpp"

#include <expected>

#include "connections.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/config.hpp"
#include "trellis/plugins/sql/sql.hpp"

namespace trellis::plugins::sql {
namespace {

// The connection string and the connection that a query runs on.
std::expected<std::shared_ptr<Connection>, CommandError> connection_for(const AppHandle& app,
                                                                        const CommandArgs& args) {
  auto db = args.required_string("db");
  if (!db) return failed(std::move(db.error()));
  return app.state<Connections>().find(*db);
}

struct Query {
  std::string text;
  std::vector<Json> values;
};

std::expected<Query, CommandError> query_of(const CommandArgs& args) {
  auto text = args.required_string("query");
  if (!text) return failed(std::move(text.error()));
  auto values = args.required_values("values");
  if (!values) return failed(std::move(values.error()));
  return Query{std::move(*text), std::move(*values)};
}

CommandAnswer load(const AppHandle& app, const CommandArgs& args) {
  auto db = args.required_string("db");
  if (!db) return failed(std::move(db.error()));
  auto loaded = app.state<Connections>().load(*db, app.config().identifier);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  return Json(*db);
}

CommandAnswer execute(const AppHandle& app, const CommandArgs& args) {
  auto query = query_of(args);
  if (!query) return std::unexpected(std::move(query.error()));
  auto connection = connection_for(app, args);
  if (!connection) return std::unexpected(std::move(connection.error()));
  auto result = (*connection)->execute(query->text, query->values);
  if (!result) return std::unexpected(std::move(result.error()));
  return Json::array({result->rows_affected, result->last_insert_id});
}

CommandAnswer select(const AppHandle& app, const CommandArgs& args) {
  auto query = query_of(args);
  if (!query) return std::unexpected(std::move(query.error()));
  auto connection = connection_for(app, args);
  if (!connection) return std::unexpected(std::move(connection.error()));
  return (*connection)->select(query->text, query->values);
}

CommandAnswer close(const AppHandle& app, const CommandArgs& args) {
  auto db = args.optional_string("db");
  if (!db) return failed(std::move(db.error()));
  const Connections& connections = app.state<Connections>();
  return Json(*db ? connections.close(**db) : connections.close_all());
}

constexpr CommandEntry command_table[] = {
    {"load", command_body<&load>},
    {"execute", command_body<&execute>},
    {"select", command_body<&select>},
    {"close", command_body<&close>},
};

}  // namespace

bool handle(Invocation& invocation) {
  return handle_from_table(plugin_name, command_table, invocation);
}

}  // namespace trellis::plugins::sql
