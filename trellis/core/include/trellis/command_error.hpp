#pragma once

#include <string>
#include <utility>

#include "trellis/argument_reader.hpp"

namespace trellis {

// A failed command of a published plug-in; its text is what the page receives.
struct CommandError {
  std::string text;

  explicit CommandError(std::string message) : text(std::move(message)) {}
  explicit CommandError(InvalidArgs invalid) : text(std::move(invalid.text)) {}
};

inline std::string error_text(const CommandError& error) { return error.text; }

}  // namespace trellis
