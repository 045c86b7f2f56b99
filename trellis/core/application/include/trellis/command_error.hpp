#pragma once

#include <expected>
#include <utility>

#include "trellis/argument_reader.hpp"
#include "trellis/json.hpp"

namespace trellis {

// CommandError is declared with the argument reader, which makes one for each argument it cannot
// read.

// What a command gives: the answer's JSON value, or the failure the page receives.
using CommandAnswer = std::expected<Json, CommandError>;

// A command body's failed result: `return failed(why);` where `why` is anything a CommandError is
// made from.
template <class Why>
std::unexpected<CommandError> failed(Why&& why) {
  return std::unexpected(CommandError(std::forward<Why>(why)));
}

}  // namespace trellis
