#include "connection.hpp"

#include <limits>
#include <optional>
#include <string>

#include "database_files.hpp"
#include "sql_values.hpp"

namespace trellis::plugins::sql {
namespace {

struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

CommandError too_few_values(std::size_t given, std::size_t needed) {
  return CommandError("the query has more parameters than values: " + std::to_string(given) +
                      " given, at least " + std::to_string(needed) + " needed");
}

CommandError too_many_values(std::size_t given, std::size_t used) {
  return CommandError("the query has fewer parameters than values: " + std::to_string(given) +
                      " given, " + std::to_string(used) + " used");
}

// Whether nothing but separators follows, so that the statement just prepared is the last one.
bool only_separators(std::string_view rest) {
  return rest.find_first_not_of(" \t\r\n;") == std::string_view::npos;
}

}  // namespace

std::expected<std::shared_ptr<Connection>, CommandError> Connection::open(
    const std::filesystem::path& path) {
  sqlite3* raw = nullptr;
  // SQLite applies NOFOLLOW to the databases that ATTACH opens on this connection as well.
  const int opened = sqlite3_open_v2(
      path.c_str(), &raw,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW,
      nullptr);
  std::shared_ptr<Connection> connection(new Connection(raw, path.parent_path()));
  if (opened != SQLITE_OK) {
    if (!raw) return failed(sqlite3_errstr(opened));
    return std::unexpected(connection->failure());
  }
  if (sqlite3_exec(raw, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return std::unexpected(connection->failure());
  }
  sqlite3_set_authorizer(raw, &Connection::authorize, connection.get());
  return connection;
}

std::expected<ExecuteResult, CommandError> Connection::execute(std::string_view query,
                                                               const std::vector<Json>& values) {
  std::scoped_lock lock(mutex_);
  return run(query, values, nullptr);
}

std::expected<Json, CommandError> Connection::select(std::string_view query,
                                                     const std::vector<Json>& values) {
  std::scoped_lock lock(mutex_);
  Json rows = Json::array();
  auto result = run(query, values, &rows);
  if (!result) return std::unexpected(std::move(result.error()));
  return rows;
}

std::expected<ExecuteResult, CommandError> Connection::run(std::string_view query,
                                                           const std::vector<Json>& values,
                                                           Json* rows) {
  if (query.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return failed("the query is too long");
  }
  sqlite3* db = db_.get();
  ExecuteResult result;
  std::size_t next_value = 0;
  const char* rest = query.data();
  const char* const end = query.data() + query.size();
  while (rest < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    refusal_.clear();
    if (sqlite3_prepare_v2(db, rest, static_cast<int>(end - rest), &raw, &tail) != SQLITE_OK) {
      return std::unexpected(failure());
    }
    Statement statement(raw);
    rest = tail;
    if (!statement) continue;  // only white space or a comment was left

    const auto parameters = static_cast<std::size_t>(sqlite3_bind_parameter_count(raw));
    if (next_value + parameters > values.size()) {
      return std::unexpected(too_few_values(values.size(), next_value + parameters));
    }
    for (std::size_t i = 0; i < parameters; ++i) {
      if (bind_value(raw, static_cast<int>(i + 1), values[next_value + i]) != SQLITE_OK) {
        return std::unexpected(failure());
      }
    }
    next_value += parameters;
    // Checked before the last statement runs, so that a call refused for its values changed nothing
    // (unless earlier statements of the same query did).
    if (only_separators(std::string_view(rest, end)) && next_value != values.size()) {
      return std::unexpected(too_many_values(values.size(), next_value));
    }

    const auto changes_before = sqlite3_total_changes64(db);
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
      if (!rows) continue;
      Json row = Json::object();
      const int columns = sqlite3_column_count(raw);
      for (int c = 0; c < columns; ++c) row[sqlite3_column_name(raw, c)] = column_value(raw, c);
      rows->push_back(std::move(row));
    }
    if (step != SQLITE_DONE) return std::unexpected(failure());
    // sqlite3_changes64 keeps the count of the last data-changing statement, so it is counted only
    // for a statement that changed something.
    if (sqlite3_total_changes64(db) != changes_before)
      result.rows_affected += sqlite3_changes64(db);
  }
  if (next_value != values.size())
    return std::unexpected(too_many_values(values.size(), next_value));
  result.last_insert_id = sqlite3_last_insert_rowid(db);
  return result;
}

int Connection::authorize(void* self, int action, const char* first, const char* second,
                          const char*, const char*) {
  auto* connection = static_cast<Connection*>(self);
  try {
    std::optional<std::string> refusal;
    if (action == SQLITE_ATTACH) refusal = refusal_to_open(first, connection->directory_);
    if (action == SQLITE_PRAGMA) refusal = refusal_of_pragma(first, second);
    // Debian's SQLite enables the two-argument fts3_tokenizer(), which takes a native pointer
    // from SQL: a way to corrupt memory. The one-argument form hands out an address.
    if (action == SQLITE_FUNCTION && second != nullptr &&
        sqlite3_stricmp(second, "fts3_tokenizer") == 0) {
      refusal = "fts3_tokenizer() is not available: it passes native pointers";
    }
    if (!refusal) return SQLITE_OK;
    connection->refusal_ = std::move(*refusal);
  } catch (...) {
    // No exception crosses SQLite's C frames; refusing is the safe answer.
    connection->refusal_ = "the statement could not be checked";
  }
  return SQLITE_DENY;
}

CommandError Connection::failure() const {
  if (!refusal_.empty()) return CommandError(refusal_);
  std::string message = sqlite3_errmsg(db_.get());
  if (sqlite3_extended_errcode(db_.get()) == SQLITE_CANTOPEN_SYMLINK) {
    message += ": the name is a symbolic link, which is not followed";
  }
  return CommandError(std::move(message));
}

}  // namespace trellis::plugins::sql
