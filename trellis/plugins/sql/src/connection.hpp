#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/command_error.hpp"
#include "trellis/json.hpp"

namespace trellis::plugins::sql {

struct ExecuteResult {
  std::int64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

// One open database. Its calls are serialised by its own mutex, so a long query here never holds
// up another database.
class Connection {
 public:
  // Opens (creating) the file with foreign keys enforced. Every file that the connection's
  // statements open (ATTACH, VACUUM INTO) must lie in the file's directory, and none of them is
  // opened through a symbolic link.
  static std::expected<std::shared_ptr<Connection>, CommandError> open(
      const std::filesystem::path& path);

  // Runs every statement of `query` in turn; `values` fill their parameters in order.
  std::expected<ExecuteResult, CommandError> execute(std::string_view query,
                                                     const std::vector<Json>& values);
  // As execute, collecting the rows that the statements yield.
  std::expected<Json, CommandError> select(std::string_view query, const std::vector<Json>& values);

 private:
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  Connection(sqlite3* db, std::filesystem::path directory)
      : db_(db), directory_(std::move(directory)) {}

  // SQLite's authorizer, called while a statement is prepared; keeps why it refused in refusal_.
  static int authorize(void* self, int action, const char* first, const char* second,
                       const char* database, const char* trigger);

  // Called with mutex_ held. `rows` is null when the rows are not wanted.
  std::expected<ExecuteResult, CommandError> run(std::string_view query,
                                                 const std::vector<Json>& values, Json* rows);
  CommandError failure() const;

  std::mutex mutex_;
  std::unique_ptr<sqlite3, Close> db_;
  const std::filesystem::path directory_;
  // Set by authorize, read by failure(); guarded by mutex_ like the statements.
  std::string refusal_;
};

}  // namespace trellis::plugins::sql
