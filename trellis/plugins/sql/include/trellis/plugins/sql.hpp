#pragma once

#include <string_view>

#include "trellis/plugin.hpp"

// The SQL bridge: the page's access to SQLite databases.
namespace trellis::plugins::sql {

inline constexpr std::string_view plugin_name = "sql";

// Builds the plug-in; it opens no database at set-up and takes no settings.
class Builder {
 public:
  Plugin build() const;
};

}  // namespace trellis::plugins::sql
