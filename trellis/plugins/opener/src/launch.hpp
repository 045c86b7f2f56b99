#pragma once

#include <expected>
#include <optional>
#include <string>

#include "trellis/error.hpp"

namespace trellis::plugins::opener::detail {

// The file: URI of a path; a relative path is taken from the working directory.
std::expected<std::string, Error> file_uri(const std::string& path);

// Starts the application for the URI (the named one, or the desktop's default) without waiting
// for it.
std::expected<void, Error> launch(const std::string& uri, const std::optional<std::string>& with);

}  // namespace trellis::plugins::opener::detail
