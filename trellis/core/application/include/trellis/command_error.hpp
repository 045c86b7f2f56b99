#pragma once

#include <expected>
#include <string>
#include <utility>

#include "trellis/argument_reader.hpp"
#include "trellis/error.hpp"
#include "trellis/json.hpp"

namespace trellis {

// A failed command, of a published plug-in or of one of the framework's command areas; its text
// is what the page receives. Made from the argument reader's failure, from a framework error (its
// text) or from a text of the command's own.
struct CommandError {
  std::string text;

  explicit CommandError(std::string message) : text(std::move(message)) {}
  explicit CommandError(InvalidArgs invalid) : text(std::move(invalid.text)) {}
  explicit CommandError(const Error& error) : text(error.text()) {}
};

inline std::string error_text(const CommandError& error) {
  return error.text;
}

// What a command gives: the answer's JSON value, or the failure the page receives.
using CommandAnswer = std::expected<Json, CommandError>;

// A command body's failed result: `return failed(why);` where `why` is anything a CommandError is
// made from.
template <class Why>
std::unexpected<CommandError> failed(Why&& why) {
  return std::unexpected(CommandError(std::forward<Why>(why)));
}

}  // namespace trellis
