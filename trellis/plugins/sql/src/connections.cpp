/*
 * Keeps one shared map from connection string to open SQLite connection, guarded by a single
 * mutex. load checks the map, resolves and opens the file, then stores the result. find hands out
 * shared pointers. close and close_all move entries out of the map so that the connections
 * themselves are destroyed only after the lock is dropped.
 */
#include "connections.hpp"

#include "database_path.hpp"
#include "trellis/error.hpp"

namespace trellis::plugins::sql {

std::expected<void, CommandError> Connections::load(const std::string& connection_string,
                                                    std::string_view identifier) const {
  {
    std::scoped_lock lock(registry_->mutex);
    // An already open string answers success at once, without resolving the path or touching the
    // file again.
    if (registry_->open.contains(connection_string)) return {};
  }
  auto path = database_path(connection_string, identifier);
  if (!path) return std::unexpected(std::move(path.error()));
  // Opened without the registry's lock; when two loads race, the first one stored is kept.
  auto connection = Connection::open(*path);
  if (!connection) return std::unexpected(std::move(connection.error()));
  std::scoped_lock lock(registry_->mutex);
  // try_emplace leaves an existing entry alone; the losing connection, declared before the lock,
  // is then destroyed after the lock is released.
  registry_->open.try_emplace(connection_string, std::move(*connection));
  return {};
}

std::expected<std::shared_ptr<Connection>, CommandError> Connections::find(
    const std::string& connection_string) const {
  std::scoped_lock lock(registry_->mutex);
  auto it = registry_->open.find(connection_string);
  if (it == registry_->open.end()) {
    return failed("database " + debug_quoted(connection_string) + " is not loaded");
  }
  // A copy of the shared pointer, so a caller keeps the connection alive even if close removes it
  // meanwhile.
  return it->second;
}

// The connections taken out are declared before the lock, so that they close after it is released.
bool Connections::close(const std::string& connection_string) const {
  std::shared_ptr<Connection> closed;
  std::scoped_lock lock(registry_->mutex);
  auto it = registry_->open.find(connection_string);
  if (it == registry_->open.end()) return false;
  closed = std::move(it->second);
  registry_->open.erase(it);
  return true;
}

bool Connections::close_all() const {
  std::map<std::string, std::shared_ptr<Connection>, std::less<>> closed;
  std::scoped_lock lock(registry_->mutex);
  // Swapping empties the registry in one step; the old entries die with closed, after the lock.
  closed.swap(registry_->open);
  return !closed.empty();
}

}  // namespace trellis::plugins::sql
