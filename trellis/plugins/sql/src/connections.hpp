#pragma once

#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "connection.hpp"
#include "trellis/command_error.hpp"

namespace trellis::plugins::sql {

// The open databases by connection string; kept in managed state. Copies share the registry. Its
// mutex guards only the map: a command takes its connection out and runs without holding it, and
// a connection closed while a command still uses it is released when that command ends.
class Connections {
 public:
  Connections() : registry_(std::make_shared<Registry>()) {}

  // Opens the database unless it is open already.
  std::expected<void, CommandError> load(const std::string& connection_string,
                                         std::string_view identifier) const;
  std::expected<std::shared_ptr<Connection>, CommandError> find(
      const std::string& connection_string) const;
  // Whether it was open.
  bool close(const std::string& connection_string) const;
  // Whether any was open.
  bool close_all() const;

 private:
  struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Connection>, std::less<>> open;
  };
  std::shared_ptr<Registry> registry_;
};

}  // namespace trellis::plugins::sql
