#pragma once

#include "trellis/command_error.hpp"

namespace trellis::plugins::notification {

using Error = CommandError;

}  // namespace trellis::plugins::notification
