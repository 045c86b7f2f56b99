#pragma once

#include "trellis/command_error.hpp"

namespace trellis::plugins::sql {

using Error = CommandError;

}  // namespace trellis::plugins::sql
