#pragma once

#include <string>
#include <utility>

#include "trellis/argument_reader.hpp"

namespace trellis::plugins::sql {

// A failed SQL bridge command; its text is what the page receives.
struct Error {
  std::string text;

  explicit Error(std::string message) : text(std::move(message)) {}
  explicit Error(InvalidArgs invalid) : text(std::move(invalid.text)) {}
};

inline std::string error_text(const Error& error) {
  return error.text;
}

}  // namespace trellis::plugins::sql
